#include "calendar/monthgrid.h"

#include "calendar/entrytext.h"
#include "calendar/gridpainter.h"
#include "common/clock.h"
#include "common/theme.h"

#include <QPainter>

namespace Calendars {

namespace {

constexpr const char *kWeekdays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
constexpr int kMoreLine = 14; // px
constexpr int kChip = 18;     // px, an entry line

} // namespace

MonthGrid::MonthGrid(CalendarController *controller, QWidget *parent) : CalendarGrid(controller, parent)
{
    setAccessibleDescription(
        tr("Arrows move the day, Page Up and Page Down the month, T goes to today, N adds an "
           "event, Tab walks the day's entries"));
}

QString MonthGrid::gridName() const
{
    return tr("Month, %1").arg(Texts::longDate(controller()->currentDate()));
}

int MonthGrid::layoutItems(QList<GridItem> &items, const QSize &viewport)
{
    const QDate current = controller()->currentDate();
    const QDate first = monthGridFirst(current);
    const int weeks = monthGridWeeks(current);
    m_columnWidth = viewport.width() / 7;
    m_rowHeight = qMax(kMinRow, (viewport.height() - kHeader) / weeks);
    // As many entry lines as the cell holds, at most three; the rest go
    // into "+N more".
    const int room = m_rowHeight - kNumberLine - 4;
    for (int week = 0; week < weeks; ++week) {
        for (int column = 0; column < 7; ++column) {
            const QDate day = first.addDays(week * 7 + column);
            const int width = column == 6 ? viewport.width() - 6 * m_columnWidth : m_columnWidth;
            const QRect cell(column * m_columnWidth, week * m_rowHeight, width, m_rowHeight);
            GridItem cellItem;
            cellItem.kind = GridItem::Kind::Cell;
            cellItem.rect = cell;
            cellItem.scrolls = true;
            cellItem.date = day;
            items.append(cellItem);

            const QList<ShownEntry> &entries = controller()->entriesOn(day);
            int lines = int(qMin<qsizetype>(kMaxEntries, entries.size()));
            const auto fits = [&](int count, bool more) {
                return count * (kChip + GridPainter::kChipSpacing) + (more ? kMoreLine : 0) <= room;
            };
            while (lines > 0 && !fits(lines, entries.size() > lines))
                --lines;
            int y = cell.top() + kNumberLine;
            for (int i = 0; i < lines; ++i) {
                GridItem entry;
                entry.kind = GridItem::Kind::Entry;
                entry.rect = QRect(cell.left() + 3, y, width - 6, kChip);
                entry.scrolls = true;
                entry.date = day;
                entry.shown = entries[i];
                items.append(entry);
                y += kChip + GridPainter::kChipSpacing;
            }
            if (entries.size() > lines) {
                GridItem more;
                more.kind = GridItem::Kind::More;
                more.rect = QRect(cell.left() + 3, y, width - 6, kMoreLine);
                more.scrolls = true;
                more.date = day;
                more.more = int(entries.size()) - lines;
                items.append(more);
            }
        }
    }
    return weeks * m_rowHeight;
}

void MonthGrid::paintGrid(QPainter &painter)
{
    const QDate current = controller()->currentDate();
    const QDate today = Common::Clock::today();
    const QFont base = font();
    QFont small = base;
    small.setPixelSize(12);
    QFont bold = small;
    bold.setBold(true);

    painter.save();
    painter.setClipRect(QRect(0, kHeader, viewport()->width(), viewport()->height() - kHeader));
    for (const GridItem &item : items()) {
        const QRect rect = visibleRect(item);
        switch (item.kind) {
        case GridItem::Kind::Cell: {
            const bool inMonth = item.date.month() == current.month();
            if (item.date == today)
                painter.fillRect(rect, EntryText::tint(QString::fromLatin1(Common::Colors::kAccent), 0x14));
            painter.setPen(GridPainter::lineColor());
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
            const QString number = Texts::dayNumber(item.date);
            QRect numberRect(rect.left() + 6, rect.top() + 4, rect.width() - 12, 18);
            painter.setFont(item.date == today ? bold : small);
            if (item.date == today) {
                const int width = qMax(20, painter.fontMetrics().horizontalAdvance(number) + 10);
                const QRect badge(numberRect.left() - 2, numberRect.top(), width, 18);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(Common::Colors::kAccent));
                painter.drawRoundedRect(badge, 9, 9);
                painter.setPen(Qt::white);
                painter.drawText(badge, Qt::AlignCenter, number);
            } else {
                painter.setPen(inMonth ? QColor(Common::Colors::kText) : QColor(QStringLiteral("#475569")));
                painter.drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter, number);
            }
            if (item.date == current && hasFocus()) {
                painter.setPen(QPen(QColor(QStringLiteral("#60a5fa")), 1, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect.adjusted(1, 1, -2, -2));
            }
            break;
        }
        case GridItem::Kind::Entry:
            painter.setFont(small);
            // The start time always leads (the title is elided first in
            // narrow cells): it tells entries of one day apart.
            GridPainter::paintChip(painter, rect, item.shown, EntryText::monthLabel(item.shown), 0x30, false);
            break;
        case GridItem::Kind::More:
            painter.setFont(small);
            painter.setPen(GridPainter::mutedText());
            painter.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("+%1 more").arg(item.more));
            break;
        case GridItem::Kind::Hour:
            break;
        }
    }
    painter.restore();

    // The weekday header stays in place.
    painter.setFont(small);
    painter.fillRect(QRect(0, 0, viewport()->width(), kHeader), QColor(Common::Colors::kPage));
    painter.setPen(GridPainter::mutedText());
    for (int column = 0; column < 7; ++column) {
        painter.drawText(QRect(column * m_columnWidth, 0, m_columnWidth, kHeader), Qt::AlignCenter,
                         QString::fromLatin1(kWeekdays[column]));
    }
    painter.setFont(base);
}

} // namespace Calendars

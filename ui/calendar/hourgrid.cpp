#include "calendar/hourgrid.h"

#include "calendar/entrytext.h"
#include "calendar/gridpainter.h"
#include "common/clock.h"
#include "common/theme.h"

#include <QPainter>

namespace Calendars {

namespace {

constexpr int kBandLine = 24;   // px, an entry in the "All Day" band
constexpr int kBandTitle = 22;  // px, the "All Day" caption
constexpr int kMorningHour = 8; // the first hour shown when the grid opens

} // namespace

HourGrid::HourGrid(Span span, CalendarController *controller, QWidget *parent)
    : CalendarGrid(controller, parent), m_span(span)
{
    setAccessibleDescription(
        span == Span::Week
            ? tr("Arrows move the day, Page Up and Page Down the week, T goes to today, N adds "
                 "an event, Tab walks the day's entries")
            : tr("Left and Right move the day, Up and Down scroll the hours, T goes to today, "
                 "N adds an event, Tab walks the entries"));
}

QString HourGrid::gridName() const
{
    return (m_span == Span::Week ? tr("Week, %1") : tr("Day, %1"))
        .arg(Texts::longDate(controller()->currentDate()));
}

QList<QDate> HourGrid::days() const
{
    if (m_span == Span::Day)
        return {controller()->currentDate()};
    QList<QDate> list;
    const QDate monday = weekStart(controller()->currentDate());
    for (int i = 0; i < 7; ++i)
        list << monday.addDays(i);
    return list;
}

int HourGrid::layoutItems(QList<GridItem> &items, const QSize &viewport)
{
    const QList<QDate> shownDays = days();
    m_columnWidth = (viewport.width() - GridPainter::kLabelColumn) / int(shownDays.size());
    const int chip = m_span == Span::Week ? GridPainter::kChipHeight : kDayChip;

    // Timed entries by day column and hour; all-day ones to the band (day mode).
    QList<std::array<QList<ShownEntry>, 24>> byHour(shownDays.size());
    m_allDay.clear();
    for (qsizetype column = 0; column < shownDays.size(); ++column) {
        for (const ShownEntry &shown : controller()->entriesOn(shownDays[column])) {
            if (shown.entry->allDay) {
                if (m_span == Span::Day)
                    m_allDay.append(shown);
                continue;
            }
            byHour[column][shown.start.time().hour()].append(shown);
        }
    }

    m_header = m_span == Span::Week ? kWeekHeader : 0;
    if (m_span == Span::Day && !m_allDay.isEmpty()) {
        // The band shows every all-day entry; a long list scrolls with the hours
        // only when it would take more than a third of the grid.
        const int wanted = kBandTitle + int(m_allDay.size()) * kBandLine + 8;
        m_header = qMin(wanted, qMax(kBandTitle + kBandLine + 8, viewport.height() / 3));
        int y = kBandTitle;
        for (const ShownEntry &shown : std::as_const(m_allDay)) {
            if (y + kBandLine > m_header)
                break;
            GridItem entry;
            entry.kind = GridItem::Kind::Entry;
            entry.rect = QRect(GridPainter::kLabelColumn, y, viewport.width() - GridPainter::kLabelColumn - 8,
                               kBandLine - 2);
            entry.date = shown.start.date();
            entry.shown = shown;
            items.append(entry);
            y += kBandLine;
        }
    }

    int y = 0;
    for (int hour = 0; hour < 24; ++hour) {
        qsizetype most = 0;
        for (const auto &column : byHour)
            most = qMax(most, column[hour].size());
        const int height = qMax(kMinHour, 6 + int(most) * (chip + GridPainter::kChipSpacing));
        m_rowTops[hour] = y;
        for (qsizetype column = 0; column < shownDays.size(); ++column) {
            const int left = GridPainter::kLabelColumn + int(column) * m_columnWidth;
            const int width = column == shownDays.size() - 1 ? viewport.width() - left : m_columnWidth;
            GridItem cell;
            cell.kind = GridItem::Kind::Hour;
            cell.rect = QRect(left, y, width, height);
            cell.scrolls = true;
            cell.date = shownDays[column];
            cell.hour = hour;
            items.append(cell);
            int entryY = y + 3;
            for (const ShownEntry &shown : byHour[column][hour]) {
                GridItem entry;
                entry.kind = GridItem::Kind::Entry;
                entry.rect = QRect(left + 3, entryY, width - 6, chip);
                entry.scrolls = true;
                entry.date = cell.date;
                entry.hour = hour;
                entry.shown = shown;
                items.append(entry);
                entryY += chip + GridPainter::kChipSpacing;
            }
        }
        y += height;
    }
    m_rowTops[24] = y;
    return y;
}

void HourGrid::showEvent(QShowEvent *event)
{
    CalendarGrid::showEvent(event);
    if (!m_scrolledToMorning) {
        m_scrolledToMorning = true;
        relayout();
        scrollToContentY(m_rowTops[kMorningHour]);
    }
}

void HourGrid::paintGrid(QPainter &painter)
{
    const QDate today = Common::Clock::today();
    QFont small = font();
    small.setPixelSize(12);
    painter.setFont(small);

    painter.save();
    painter.setClipRect(QRect(0, m_header, viewport()->width(), viewport()->height() - m_header));
    // Column tints: today, and faintly the weekend.
    if (m_span == Span::Week) {
        const QList<QDate> shownDays = days();
        for (qsizetype column = 0; column < shownDays.size(); ++column) {
            const QRect band(GridPainter::kLabelColumn + int(column) * m_columnWidth, m_header, m_columnWidth,
                             viewport()->height());
            if (shownDays[column] == today)
                painter.fillRect(band, EntryText::tint(QString::fromLatin1(Common::Colors::kAccent), 0x14));
            else if (shownDays[column].dayOfWeek() >= 6)
                painter.fillRect(band, QColor(255, 255, 255, 6));
        }
    }
    const int shift = m_header - scrollOffset();
    for (int hour = 0; hour < 24; ++hour) {
        const QRect row(0, m_rowTops[hour] + shift, viewport()->width(),
                        m_rowTops[hour + 1] - m_rowTops[hour]);
        painter.setPen(GridPainter::lineColor());
        painter.drawLine(QPoint(GridPainter::kLabelColumn, row.top()), row.topRight());
        GridPainter::paintHourLabel(painter, row, hour);
    }
    for (const GridItem &item : items()) {
        if (!item.scrolls)
            continue;
        const QRect rect = visibleRect(item);
        if (item.kind == GridItem::Kind::Hour && m_span == Span::Week) {
            painter.setPen(GridPainter::lineColor());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        } else if (item.kind == GridItem::Kind::Entry) {
            const QString text = m_span == Span::Week ? item.shown.entry->title
                                                      : item.shown.entry->title + QStringLiteral("  ") +
                                                            EntryText::timeRange(item.shown);
            GridPainter::paintChip(painter, rect, item.shown, text, 0x25, true);
        }
    }
    painter.restore();
    paintHeader(painter);
}

void HourGrid::paintHeader(QPainter &painter)
{
    if (m_header == 0)
        return;
    const QDate today = Common::Clock::today();
    painter.fillRect(QRect(0, 0, viewport()->width(), m_header), QColor(Common::Colors::kPage));
    painter.setPen(GridPainter::lineColor());
    painter.drawLine(0, m_header - 1, viewport()->width(), m_header - 1);
    QFont small = font();
    small.setPixelSize(12);
    if (m_span == Span::Week) {
        const QList<QDate> shownDays = days();
        QFont number = font();
        number.setPixelSize(18);
        number.setBold(true);
        for (qsizetype column = 0; column < shownDays.size(); ++column) {
            const QDate day = shownDays[column];
            const QRect rect(GridPainter::kLabelColumn + int(column) * m_columnWidth, 0, m_columnWidth,
                             m_header);
            if (day == today)
                painter.fillRect(rect, EntryText::tint(QString::fromLatin1(Common::Colors::kAccent), 0x14));
            painter.setFont(small);
            painter.setPen(GridPainter::mutedText());
            painter.drawText(rect.adjusted(0, 4, 0, -m_header / 2), Qt::AlignCenter,
                             Texts::shortWeekday(day));
            painter.setFont(number);
            painter.setPen(day == today ? QColor(Common::Colors::kAccentText)
                                        : QColor(Common::Colors::kText));
            painter.drawText(rect.adjusted(0, m_header / 2 - 4, 0, 0), Qt::AlignCenter,
                             QString::number(day.day()));
        }
        return;
    }
    painter.setFont(small);
    painter.setPen(GridPainter::mutedText());
    painter.drawText(QRect(8, 2, viewport()->width() - 16, kBandTitle), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("All Day"));
    for (const GridItem &item : items()) {
        if (item.scrolls || item.kind != GridItem::Kind::Entry)
            continue;
        GridPainter::paintChip(painter, item.rect, item.shown, item.shown.entry->title, 0x30, false);
    }
}

} // namespace Calendars

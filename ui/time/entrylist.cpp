#include "time/entrylist.h"

#include "common/theme.h"
#include "time/duration.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Time {

namespace {

constexpr int kHeadingHeight = 34;
constexpr int kEntryHeight = 56;
constexpr char kNoProjectDot[] = "#475569";
constexpr char kBillableGreen[] = "#4ade80";

QString dayLabel(const QDate &day, const QDate &today)
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return day == today ? QStringLiteral("Today") : locale.toString(day, QStringLiteral("dddd, MMM d"));
}

QString timesOf(const TimeEntry &entry)
{
    const QString start = entry.startTime.toLocalTime().toString(QStringLiteral("HH:mm"));
    const QString end = entry.endTime.isValid()
                            ? entry.endTime.toLocalTime().toString(QStringLiteral("HH:mm"))
                            : QStringLiteral("...");
    return start + QStringLiteral(" - ") + end;
}

} // namespace

void EntryListModel::setEntries(const QList<TimeEntry> &entries, const QDate &today)
{
    beginResetModel();
    m_rows.clear();
    qsizetype heading = -1;
    QDate current;
    for (const TimeEntry &entry : entries) {
        const QDate day = entry.startTime.toLocalTime().date();
        if (heading < 0 || day != current) {
            current = day;
            Row row;
            row.heading = true;
            row.label = dayLabel(day, today);
            m_rows.append(row);
            heading = m_rows.size() - 1;
        }
        m_rows[heading].total += entry.durationSeconds;
        m_rows[heading].count += 1;
        Row row;
        row.entry = entry;
        m_rows.append(row);
    }
    endResetModel();
}

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (row.heading) {
        const QString count =
            row.count > 1 ? QString::number(row.count) + QStringLiteral(" entries") : QString();
        switch (role) {
        case Qt::DisplayRole:
            return row.label;
        case Qt::AccessibleTextRole:
            return row.label + QStringLiteral(", ") + formatDuration(row.total) +
                   (count.isEmpty() ? QString() : QStringLiteral(", ") + count);
        case IsHeadingRole:
            return true;
        case TotalRole:
            return formatDuration(row.total);
        case CountRole:
            return count;
        default:
            return {};
        }
    }
    const TimeEntry &entry = row.entry;
    const double earned = earnings(entry.durationSeconds, entry.billable, entry.hourlyRate);
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case Qt::AccessibleTextRole:
        return entry.title + QStringLiteral(", ") + timesOf(entry) + QStringLiteral(", ") +
               formatDuration(entry.durationSeconds);
    case IsHeadingRole:
        return false;
    case EntryIdRole:
        return entry.id;
    case ProjectRole:
        return entry.projectName;
    case ColorRole:
        return entry.projectColor.isEmpty() ? QString::fromLatin1(kNoProjectDot) : entry.projectColor;
    case TimesRole:
        return timesOf(entry);
    case DurationRole:
        return formatDuration(entry.durationSeconds);
    case EarningsRole:
        return earned > 0 ? formatMoney(earned) : QString();
    case BillableRole:
        return entry.billable;
    default:
        return {};
    }
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_rows.at(index.row()).heading)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void EntryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor muted(QString::fromLatin1(Common::Colors::kMuted));
    const QColor text(QString::fromLatin1(Common::Colors::kText));
    QFont font = option.font;
    const QRect rect = option.rect.adjusted(4, 2, -4, -2);
    if (index.data(EntryListModel::IsHeadingRole).toBool()) {
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(text);
        const QRect line = rect.adjusted(4, 8, -4, 0);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        QString right = index.data(EntryListModel::TotalRole).toString();
        const QString count = index.data(EntryListModel::CountRole).toString();
        if (!count.isEmpty())
            right = count + QStringLiteral("  ·  ") + right;
        painter->setPen(muted);
        painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
        painter->restore();
        return;
    }
    QPainterPath card;
    card.addRoundedRect(rect, 8, 8);
    painter->fillPath(card, (option.state & QStyle::State_Selected)    ? QColor(59, 130, 246, 40)
                            : (option.state & QStyle::State_MouseOver) ? QColor(255, 255, 255, 14)
                                                                       : QColor(255, 255, 255, 6));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(index.data(EntryListModel::ColorRole).toString()));
    painter->drawRoundedRect(QRectF(rect.left() + 10, rect.top() + 12, 4, rect.height() - 24), 2, 2);

    font.setPixelSize(12);
    QFont bold = font;
    bold.setPixelSize(13);
    bold.setWeight(QFont::DemiBold);
    const int right = rect.right() - 10;
    // Right side: billable mark, duration and earnings.
    painter->setFont(font);
    const bool billable = index.data(EntryListModel::BillableRole).toBool();
    painter->setPen(billable ? QColor(QString::fromLatin1(kBillableGreen))
                             : QColor(QStringLiteral("#475569")));
    painter->drawText(QRect(right - 14, rect.top(), 14, rect.height()), Qt::AlignCenter, QStringLiteral("$"));
    painter->setFont(bold);
    painter->setPen(text);
    const QString duration = index.data(EntryListModel::DurationRole).toString();
    const int durationWidth = QFontMetrics(bold).horizontalAdvance(duration);
    const QRect durationRect(right - 24 - durationWidth, rect.top() + 8, durationWidth, 20);
    painter->drawText(durationRect, Qt::AlignRight | Qt::AlignVCenter, duration);
    const QString earned = index.data(EntryListModel::EarningsRole).toString();
    if (!earned.isEmpty()) {
        painter->setFont(font);
        painter->setPen(QColor(QString::fromLatin1(kBillableGreen)));
        painter->drawText(QRect(durationRect.left() - 40, rect.top() + 28, durationRect.width() + 40, 18),
                          Qt::AlignRight | Qt::AlignVCenter, earned);
    }
    const int textLeft = rect.left() + 24;
    const int textWidth = durationRect.left() - 12 - textLeft;
    painter->setFont(bold);
    painter->setPen(text);
    painter->drawText(QRect(textLeft, rect.top() + 8, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(index.data(EntryListModel::TitleRole).toString(),
                                                    Qt::ElideRight, textWidth));
    QString second = index.data(EntryListModel::TimesRole).toString();
    const QString project = index.data(EntryListModel::ProjectRole).toString();
    if (!project.isEmpty())
        second = project + QStringLiteral("  ·  ") + second;
    painter->setFont(font);
    painter->setPen(muted);
    painter->drawText(QRect(textLeft, rect.top() + 28, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(second, Qt::ElideRight, textWidth));
    painter->restore();
}

QSize EntryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return QSize(300, index.data(EntryListModel::IsHeadingRole).toBool() ? kHeadingHeight : kEntryHeight);
}

EntryListView::EntryListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new EntryRowDelegate(this));
    setUniformItemSizes(false);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(tr("Recent Time Entries"));
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void EntryListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && !index.data(EntryListModel::IsHeadingRole).toBool()) {
            setCurrentIndex(index);
            Q_EMIT menuRequested(index.data(EntryListModel::EntryIdRole).toString(),
                                 event->globalPosition().toPoint());
        }
        return;
    }
    QListView::mousePressEvent(event);
}

void EntryListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu && currentIndex().isValid()) {
        Q_EMIT menuRequested(currentIndex().data(EntryListModel::EntryIdRole).toString(),
                             viewport()->mapToGlobal(visualRect(currentIndex()).center()));
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace Time

#include "backup/snapshotlistmodel.h"

#include "common/dateformat.h"

#include <QLocale>

namespace Backup {

namespace {

QString countText(const std::optional<SnapshotCounts> &counts, qint64 SnapshotCounts::*member)
{
    return counts ? QLocale(QLocale::English, QLocale::UnitedStates).toString((*counts).*member)
                  : QStringLiteral("—");
}

} // namespace

QString takenText(const QDateTime &takenAt)
{
    return Common::DateFormat::monthDayTime12(takenAt.toLocalTime());
}

QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString countsText(const SnapshotCounts &counts)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto part = [&](qint64 n, const QString &one, const QString &many) {
        return english.toString(n) + QLatin1Char(' ') + (n == 1 ? one : many);
    };
    return QStringList{
        part(counts.tasks, QStringLiteral("task"), QStringLiteral("tasks")),
        part(counts.notes, QStringLiteral("note"), QStringLiteral("notes")),
        part(counts.events, QStringLiteral("event"), QStringLiteral("events")),
        part(counts.transactions, QStringLiteral("transaction"), QStringLiteral("transactions"))}
        .join(QStringLiteral(", "));
}

void SnapshotListModel::setSnapshots(QList<SnapshotInfo> snapshots)
{
    beginResetModel();
    m_snapshots = std::move(snapshots);
    endResetModel();
}

int SnapshotListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_snapshots.size());
}

int SnapshotListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SnapshotListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const SnapshotInfo &snapshot = m_snapshots.at(index.row());
    if (role == PathRole)
        return snapshot.path;
    if (role == DamagedRole)
        return snapshot.damaged;
    if (role == Qt::TextAlignmentRole && index.column() != Taken)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Taken:
        return snapshot.damaged ? tr("%1 (damaged)").arg(takenText(snapshot.takenAt))
                                : takenText(snapshot.takenAt);
    case Size:
        return sizeText(snapshot.bytes);
    case Tasks:
        return countText(snapshot.counts, &SnapshotCounts::tasks);
    case Notes:
        return countText(snapshot.counts, &SnapshotCounts::notes);
    case Events:
        return countText(snapshot.counts, &SnapshotCounts::events);
    case Transactions:
        return countText(snapshot.counts, &SnapshotCounts::transactions);
    default:
        return {};
    }
}

QVariant SnapshotListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Taken:
        return tr("Date");
    case Size:
        return tr("Size");
    case Tasks:
        return tr("Tasks");
    case Notes:
        return tr("Notes");
    case Events:
        return tr("Events");
    case Transactions:
        return tr("Transactions");
    default:
        return {};
    }
}

} // namespace Backup

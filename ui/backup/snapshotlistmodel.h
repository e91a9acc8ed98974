#pragma once

#include "backup/snapshotfiles.h"

#include <QAbstractTableModel>
#include <QList>

namespace Backup {

// The snapshots as the Backups section lists them, newest first.
class SnapshotListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Taken, Size, Tasks, Notes, Events, Transactions, ColumnCount };
    enum Role { PathRole = Qt::UserRole + 1, DamagedRole };

    using QAbstractTableModel::QAbstractTableModel;

    void setSnapshots(QList<SnapshotInfo> snapshots);
    const QList<SnapshotInfo> &snapshots() const { return m_snapshots; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SnapshotInfo> m_snapshots;
};

// "Dec 16, 2026, 09:05 PM" in local time.
QString takenText(const QDateTime &takenAt);
// "12.4 MB"
QString sizeText(qint64 bytes);
// "120 tasks, 45 notes, 30 events, 1,204 transactions"
QString countsText(const SnapshotCounts &counts);

} // namespace Backup

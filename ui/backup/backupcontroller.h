#pragma once

#include "backup/snapshotlistmodel.h"
#include "backup/snapshots.h"

#include <QCoroTask>
#include <QObject>

namespace Common {
class DataLayer;
class Toasts;
} // namespace Common

namespace Backup {

// The Backups section's state and actions: the snapshot list, "Back up
// now" and restoring a snapshot. Failures become error toasts.
class BackupController final : public QObject
{
    Q_OBJECT
public:
    BackupController(Db::Database &db, QString userId, Common::Toasts &toasts, Common::DataLayer *dataLayer,
                     QObject *parent = nullptr);

    SnapshotListModel *model() { return &m_model; }
    bool isBusy() const { return m_busy; }
    bool canRestore() const { return m_dataLayer != nullptr; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> backUpNow();
    // What the restore confirmation says: what replaces what.
    QCoro::Task<QString> describeRestore(QString snapshotPath);
    // Saves the current database as a snapshot, then puts the chosen one in
    // its place and restarts the data layer (this object goes with it).
    QCoro::Task<void> restore(QString snapshotPath);

    // Writes the user's data in open formats as one zip at `path`.
    QCoro::Task<void> exportEverything(QString path);

Q_SIGNALS:
    void busyChanged(bool busy);
    void listLoaded();

private:
    void setBusy(bool busy);

    Db::Database &m_db;
    QString m_userId;
    Snapshots m_snapshots;
    Common::Toasts &m_toasts;
    Common::DataLayer *m_dataLayer;
    SnapshotListModel m_model;
    bool m_busy = false;
};

} // namespace Backup

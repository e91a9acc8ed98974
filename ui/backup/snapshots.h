#pragma once

#include "backup/snapshotfiles.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace Db {
class Database;
}

namespace Backup {

// Snapshots of the open database, as the app uses them: every call does its
// file work on the file worker and never blocks the UI thread.
class Snapshots final
{
public:
    explicit Snapshots(Db::Database &db) : m_db(db) {}

    // The database file's path as SQLite has it open.
    QCoro::Task<QString> databasePath();
    QCoro::Task<QString> folder();

    // Writes a snapshot now, then applies the retention rule.
    QCoro::Task<SnapshotInfo> takeSnapshot();
    // A snapshot when the newest sound one is older than a day (or none
    // exists); nullopt when one is recent enough.
    QCoro::Task<std::optional<SnapshotInfo>> takeDailySnapshotIfDue();
    QCoro::Task<QList<SnapshotInfo>> list();

    // The first half of a restore, while the database is still open: saves
    // the current database as a snapshot (so the restore can be undone),
    // checks the chosen one and stages it beside the database. Answers the
    // snapshot of the current database. The swap itself needs every
    // connection closed (swapInStaged).
    QCoro::Task<SnapshotInfo> prepareRestore(QString snapshotPath);

private:
    Db::Database &m_db;
};

// The database's hook before its schema step changes a file an earlier
// build made: a snapshot through the connection the step is about to use
// (on the database worker). Throws SnapshotError.
void snapshotBeforeSchemaChange(sqlite3 *connection);

// How old the newest snapshot may be before the daily one is due (seconds).
constexpr qint64 kDailyIntervalSecs = 24 * 60 * 60;

} // namespace Backup

#include "backup/snapshots.h"

#include "backup/worker.h"
#include "common/clock.h"
#include "db/database.h"

#include <QFile>
#include <QLoggingCategory>
#include <sqlite3.h>

Q_DECLARE_LOGGING_CATEGORY(lcBackup)

namespace Backup {

namespace {

// The jobs are built outside the coroutines: g++ 12 mishandles lambdas that
// copy their captures inside a coroutine body.

std::function<SnapshotInfo()> snapshotJob(QString database, QDateTime now)
{
    return [database, now] {
        const QString folder = backupFolderFor(database);
        SnapshotInfo written = writeSnapshotOf(database, folder, now);
        pruneSnapshots(folder);
        return written;
    };
}

std::function<std::optional<SnapshotInfo>()> dailyJob(QString database, QDateTime now)
{
    return [database, now]() -> std::optional<SnapshotInfo> {
        const QString folder = backupFolderFor(database);
        for (const SnapshotInfo &existing : listSnapshots(folder)) {
            if (existing.damaged)
                continue;
            if (existing.takenAt.secsTo(now) < kDailyIntervalSecs)
                return std::nullopt;
            break;
        }
        SnapshotInfo written = writeSnapshotOf(database, folder, now);
        pruneSnapshots(folder);
        return written;
    };
}

std::function<QList<SnapshotInfo>()> listJob(QString folder)
{
    return [folder] { return listSnapshots(folder); };
}

std::function<SnapshotInfo()> restoreJob(QString database, QDateTime now, QString snapshotPath)
{
    return [database, now, snapshotPath] {
        // Checked and staged first (a damaged one stops here, marked); then
        // the current file is kept as a snapshot before anything replaces it.
        const QString staged = stageRestore(snapshotPath, database);
        try {
            return writeSnapshotOf(database, backupFolderFor(database), now);
        } catch (...) {
            QFile::remove(staged);
            throw;
        }
    };
}

} // namespace

void snapshotBeforeSchemaChange(sqlite3 *connection)
{
    const char *file = sqlite3_db_filename(connection, "main");
    if (!file || !*file)
        return; // an in-memory database has nothing to keep
    const QString path = QString::fromUtf8(file);
    const SnapshotInfo written =
        writeSnapshot(connection, backupFolderFor(path), Common::Clock::now().toUTC());
    qCInfo(lcBackup).noquote() << "snapshot before the schema step:" << written.path;
}

QCoro::Task<QString> Snapshots::databasePath()
{
    const QVariant file =
        co_await m_db.value(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"));
    co_return file.toString();
}

QCoro::Task<QString> Snapshots::folder()
{
    co_return backupFolderFor(co_await databasePath());
}

QCoro::Task<SnapshotInfo> Snapshots::takeSnapshot()
{
    const QString database = co_await databasePath();
    co_return co_await onFileWorker(snapshotJob(database, Common::Clock::now().toUTC()));
}

QCoro::Task<std::optional<SnapshotInfo>> Snapshots::takeDailySnapshotIfDue()
{
    const QString database = co_await databasePath();
    co_return co_await onFileWorker(dailyJob(database, Common::Clock::now().toUTC()));
}

QCoro::Task<QList<SnapshotInfo>> Snapshots::list()
{
    const QString database = co_await databasePath();
    co_return co_await onFileWorker(listJob(backupFolderFor(database)));
}

QCoro::Task<SnapshotInfo> Snapshots::prepareRestore(QString snapshotPath)
{
    const QString database = co_await databasePath();
    co_return co_await onFileWorker(restoreJob(database, Common::Clock::now().toUTC(), snapshotPath));
}

} // namespace Backup

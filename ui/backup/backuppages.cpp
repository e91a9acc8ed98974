#include "backup/backuppages.h"

#include "backup/backupsection.h"
#include "backup/snapshots.h"
#include "db/database.h"
#include "shell/pageregistry.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBackup)

namespace Backup {

namespace {

QCoro::Task<void> dailySnapshot(Db::Database &db)
{
    Snapshots snapshots(db);
    try {
        if (const auto written = co_await snapshots.takeDailySnapshotIfDue())
            qCInfo(lcBackup).noquote() << "daily snapshot written:" << written->path;
    } catch (const std::exception &e) {
        // A background job: the log says why; "Back up now" shows it to the user.
        qCWarning(lcBackup).noquote() << "daily snapshot failed:" << e.what();
    }
}

} // namespace

void registerPages(Shell::PageRegistry &registry)
{
    registry.settingsSections.append(
        {QStringLiteral("Backups"), QStringLiteral("download"),
         [](const Common::ModuleContext &context, Common::DataLayer *dataLayer) -> QWidget * {
             return new BackupSection(context, dataLayer);
         }});
    registry.beforeMigration = snapshotBeforeSchemaChange;
    registry.onDatabaseReady.append([](Db::Database &db) { dailySnapshot(db); });
}

} // namespace Backup

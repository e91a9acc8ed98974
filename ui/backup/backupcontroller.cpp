#include "backup/backupcontroller.h"

#include "backup/exportarchive.h"
#include "backup/worker.h"
#include "calendar/calendarstore.h"
#include "calendar/icsformat.h"
#include "common/clock.h"
#include "common/datalayer.h"
#include "common/guard.h"
#include "common/report.h"
#include "common/toasts.h"
#include "db/database.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackup, "quillnest.backup")

using namespace Qt::Literals::StringLiterals;

namespace Backup {

BackupController::BackupController(Db::Database &db, QString userId, Common::Toasts &toasts,
                                   Common::DataLayer *dataLayer, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_snapshots(db), m_toasts(toasts),
      m_dataLayer(dataLayer)
{
}

void BackupController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

QCoro::Task<void> BackupController::refresh()
{
    const Common::ViewGuard<BackupController> guard(this);
    const auto listed =
        co_await Common::attempt(m_snapshots.list(), {lcBackup(), u"listing snapshots"_s, QString()});
    if (!guard || !listed)
        co_return;
    m_model.setSnapshots(*listed);
    Q_EMIT listLoaded();
}

QCoro::Task<void> BackupController::backUpNow()
{
    const Common::ViewGuard<BackupController> guard(this);
    if (m_busy)
        co_return;
    setBusy(true);
    const auto written =
        co_await Common::attempt(m_snapshots.takeSnapshot(),
                                 {lcBackup(), u"writing a snapshot"_s, tr("Failed to back up")}, &m_toasts);
    if (!guard)
        co_return;
    setBusy(false);
    if (written)
        m_toasts.success(tr("Backed up (%1)").arg(sizeText(written->bytes)));
    co_await refresh();
}

QCoro::Task<QString> BackupController::describeRestore(QString snapshotPath)
{
    QString chosen = tr("the snapshot");
    for (const SnapshotInfo &snapshot : m_model.snapshots()) {
        if (snapshot.path != snapshotPath)
            continue;
        chosen = tr("the snapshot of %1").arg(takenText(snapshot.takenAt));
        if (snapshot.counts)
            chosen += tr(" (%1)").arg(countsText(*snapshot.counts));
    }
    QString current = tr("Your current data");
    try {
        const SnapshotCounts counts = co_await m_db.read([](Db::Tx &tx) {
            SnapshotCounts now;
            now.tasks = tx.value(QStringLiteral("SELECT COUNT(*) FROM todos")).toLongLong();
            now.notes = tx.value(QStringLiteral("SELECT COUNT(*) FROM notes")).toLongLong();
            now.events = tx.value(QStringLiteral("SELECT COUNT(*) FROM calendar_events")).toLongLong();
            now.transactions =
                tx.value(QStringLiteral("SELECT COUNT(*) FROM finance_transactions")).toLongLong();
            return now;
        });
        current += tr(" (%1)").arg(countsText(counts));
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << "counting the current data:" << e.what();
    }
    co_return tr("%1 will be replaced by %2. Your current data is saved as a snapshot first, so you can go "
                 "back to it. Quillnest reloads afterwards.")
        .arg(current, chosen);
}

QCoro::Task<void> BackupController::restore(QString snapshotPath)
{
    const Common::ViewGuard<BackupController> guard(this);
    if (m_busy || !m_dataLayer)
        co_return;
    setBusy(true);
    QString database;
    bool prepared = false;
    try {
        database = co_await m_snapshots.databasePath();
        co_await m_snapshots.prepareRestore(snapshotPath);
        prepared = true;
    } catch (const std::exception &e) {
        Common::reportFailure({lcBackup(), u"restoring a snapshot"_s, tr("Failed to restore")}, &m_toasts, e);
    }
    if (guard && !prepared) {
        setBusy(false);
        co_await refresh(); // a snapshot found damaged now shows so
        co_return;
    }
    if (!guard)
        co_return;
    QString when;
    if (const auto taken = snapshotTime(QFileInfo(snapshotPath).fileName()))
        when = takenText(*taken);
    qCInfo(lcBackup).noquote() << "restoring" << snapshotPath;
    // This object is deleted with the page when the data layer restarts.
    m_dataLayer->replaceDatabase([database] { swapInStaged(database); },
                                 tr("Restored the snapshot of %1").arg(when));
}

} // namespace Backup

namespace Backup {

namespace {

// Built outside the coroutine (g++ 12 and copying lambda captures).
std::function<qsizetype()> zipJob(QList<ExportFile> files, QString path)
{
    return [files = std::move(files), path = std::move(path)] {
        writeZip(path, files);
        return files.size();
    };
}

QCoro::Task<qsizetype> writeExport(Db::Database &db, QString userId, QString path)
{
    ExportData data = co_await ExportStore(db).read(userId);
    Calendars::CalendarStore calendar(db);
    QList<Calendars::CalendarEvent> entries =
        co_await calendar.listEvents(userId, Calendars::EventWindow{}, {});
    // Task entries are the tasks' due dates: they travel with tasks.csv.
    entries.removeIf([](const Calendars::CalendarEvent &entry) { return entry.isTask(); });
    const QByteArray ics = Calendars::Ics::write(entries, Common::Clock::now().toUTC());
    // Notes become Markdown through QTextDocument, which belongs to the UI
    // thread; the zip is written on the worker.
    co_return co_await onFileWorker(zipJob(exportFiles(data, ics), path));
}

} // namespace

QCoro::Task<void> BackupController::exportEverything(QString path)
{
    const Common::ViewGuard<BackupController> guard(this);
    if (m_busy)
        co_return;
    setBusy(true);
    const auto written =
        co_await Common::attempt(writeExport(m_db, m_userId, path),
                                 {lcBackup(), u"exporting everything"_s, tr("Failed to export")}, &m_toasts);
    if (!guard)
        co_return;
    setBusy(false);
    if (written)
        m_toasts.success(tr("Exported everything to %1").arg(QFileInfo(path).fileName()));
}

} // namespace Backup

// A snapshot of a database of 100,000 rows (tasks, notes, events and
// transactions, 25,000 each): how long it takes, and the longest stretch the
// UI thread's event loop goes without running while it is written (a 1 ms
// timer ticks throughout; the largest gap between ticks is the stall).

#include "testhost.h"

#include "backup/snapshots.h"
#include "common/sqlvalues.h"
#include "db/database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

using TestSupport::await;

namespace {

struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'b@x')"),
                         Common::sqlValues(userId)));
        const QString project = Db::newId();
        const QString column = Db::newId();
        const QString account = Db::newId();
        await(db.execute(QStringLiteral("INSERT INTO projects (id, user_id, name) VALUES ($1, $2, 'P')"),
                         Common::sqlValues(project, userId)));
        await(db.execute(
            QStringLiteral("INSERT INTO project_columns (id, project_id, name) VALUES ($1, $2, 'C')"),
            Common::sqlValues(column, project)));
        await(db.execute(
            QStringLiteral("INSERT INTO finance_accounts (id, user_id, name, type) VALUES ($1, $2, "
                           "'A', 'checking')"),
            Common::sqlValues(account, userId)));
        const QString user = userId;
        await(db.transaction([user, project, column, account](Db::Tx &tx) {
            const QString body = QString(200, u'x');
            for (int i = 0; i < 25000; ++i) {
                const QString day = QDate(2020, 1, 1).addDays(i % 2000).toString(Qt::ISODate);
                tx.execute(QStringLiteral(
                               "INSERT INTO todos (id, project_id, column_id, user_id, title, description) "
                               "VALUES ($1, $2, $3, $4, $5, $6)"),
                           Common::sqlValues(Db::newId(), project, column, user,
                                             QStringLiteral("Task %1").arg(i), body));
                tx.execute(
                    QStringLiteral("INSERT INTO notes (id, user_id, title, content) VALUES ($1, $2, $3, $4)"),
                    Common::sqlValues(Db::newId(), user, QStringLiteral("Note %1").arg(i), body));
                tx.execute(
                    QStringLiteral("INSERT INTO calendar_events (id, user_id, title, start_date) VALUES "
                                   "($1, $2, $3, $4)"),
                    Common::sqlValues(Db::newId(), user, QStringLiteral("Event %1").arg(i), day));
                tx.execute(
                    QStringLiteral("INSERT INTO finance_transactions (id, user_id, account_id, type, "
                                   "amount, description, date) VALUES ($1, $2, $3, 'expense', $4, $5, $6)"),
                    Common::sqlValues(Db::newId(), user, account, -(i % 500) - 0.5,
                                      QStringLiteral("Shop %1").arg(i % 97), day));
            }
        }));
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_Snapshot100kRows(benchmark::State &state)
{
    Data &d = data();
    Backup::Snapshots snapshots(d.host.db());
    const QString folder = await(snapshots.folder());
    qint64 worstStallMs = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        qint64 stallMs = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { stallMs = std::max(stallMs, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        const Backup::SnapshotInfo written = await(snapshots.takeSnapshot());
        ticker.stop();
        stallMs = std::max(stallMs, sinceTick.elapsed());
        worstStallMs = std::max(worstStallMs, stallMs);
        bytes = written.bytes;
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["ui_stall_ms"] = double(worstStallMs);
    state.counters["snapshot_mb"] = double(bytes) / 1e6;
}
BENCHMARK(BM_Snapshot100kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

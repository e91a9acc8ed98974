// The database read path: 5,000 task rows of a board, as the board's query
// asks for them: a plain sqlite3_step loop reading every column (the floor),
// typed records on one connection (the worker's share), typed records through
// Database::select (worker hop and all), and the JSON edge of plugin:sql.
#include "db/database.h"
#include "host/sqlservice.h"
#include "projects/records.h"
#include "testhost.h"

#include <QJsonArray>
#include <sqlite3.h>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const QString kBoardQuery = QStringLiteral(
    "SELECT t.*, "
    "(SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id) as subtaskCount, "
    "(SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id AND completed = 1) as completedSubtasks, "
    "(SELECT COUNT(*) FROM todo_comments WHERE todo_id = t.id) as commentCount "
    "FROM todos t WHERE t.project_id = $1 AND t.archived = 0 ORDER BY t.sort_order");

struct Data
{
    TestSupport::TestHost host;

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        const auto run = [&](const char *sql) { TestSupport::await(db.execute(QString::fromLatin1(sql))); };
        run("INSERT INTO users (id, name, email) VALUES ('u1', 'Bench', 'bench@example.org')");
        run("INSERT INTO projects (id, user_id, name) VALUES ('p1', 'u1', 'Board')");
        run("INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'Todo')");
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO todos (project_id, column_id, user_id, title, description, due_date, sort_order) "
            "SELECT 'p1', 'c1', 'u1', 'Task number ' || i, 'Some words describing task ' || i, '2026-12-24', "
            "i FROM n");
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

const QString kConnection = QStringLiteral("sqlite:quillnest.db");

// Steps the statement and touches every column as its own type, nothing kept.
void BM_PlainStepLoop5000(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        d.host.services().sql().withConnection(kConnection, [](Host::SqlConnection &connection) {
            const QByteArray sql = kBoardQuery.toUtf8();
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(connection.handle(), sql.constData(), int(sql.size()), &statement, nullptr);
            sqlite3_bind_text(statement, 1, "p1", 2, SQLITE_STATIC);
            qint64 sum = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0, n = sqlite3_column_count(statement); c < n; ++c) {
                    if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                        sum += sqlite3_column_bytes(statement, c);
                    else
                        sum += sqlite3_column_int64(statement, c);
                }
            }
            sqlite3_finalize(statement);
            benchmark::DoNotOptimize(sum);
        });
    }
}
BENCHMARK(BM_PlainStepLoop5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TypedRecordsOnWorker5000(benchmark::State &state)
{
    Data &d = data();
    const Db::Params values{QStringLiteral("p1")};
    for (auto _ : state) {
        d.host.services().sql().withConnection(kConnection, [&](Host::SqlConnection &connection) {
            Db::Tx tx(connection);
            benchmark::DoNotOptimize(tx.select<Projects::Task>(kBoardQuery, values));
        });
    }
}
BENCHMARK(BM_TypedRecordsOnWorker5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TypedSelect5000(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            TestSupport::await(d.host.db().select<Projects::Task>(kBoardQuery, {QStringLiteral("p1")})));
}
BENCHMARK(BM_TypedSelect5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JsonEdge5000(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            d.host.services().sql().select(kConnection, kBoardQuery, QJsonArray{QStringLiteral("p1")}));
}
BENCHMARK(BM_JsonEdge5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

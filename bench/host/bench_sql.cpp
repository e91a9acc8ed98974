// The database service's read path: 5,000 task rows of a board, as the
// board's query asks for them, through the service directly and through the
// bridge (worker hop and all).
#include "common/sqlvalues.h"
#include "db/database.h"
#include "testhost.h"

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
            "SELECT 'p1', 'c1', 'u1', 'Task number ' || i, 'Some words describing task ' || i, '2026-12-24', i FROM n");
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

void BM_SelectDirect5000(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.host.services().sql().select(QStringLiteral("sqlite:quillnest.db"), kBoardQuery,
                                                                Common::sqlValues(QStringLiteral("p1"))));
}
BENCHMARK(BM_SelectDirect5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectThroughBridge5000(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(TestSupport::await(d.host.db().select(kBoardQuery, Common::sqlValues(QStringLiteral("p1")))));
}
BENCHMARK(BM_SelectThroughBridge5000)->Unit(benchmark::kMillisecond)->UseRealTime();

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

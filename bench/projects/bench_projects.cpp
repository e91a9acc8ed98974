// Opening the projects page with 500 projects and a board with 5,000 tasks
// in 5 columns, from the database read to the first full paint.

#include "testhost.h"

#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "db/database.h"
#include "projects/boardcolumn.h"
#include "projects/boardmodel.h"
#include "projects/boardstore.h"
#include "projects/boardview.h"
#include "projects/projectstore.h"
#include "projects/projectsview.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <benchmark/benchmark.h>

using TestSupport::await;

namespace {

struct NullNavigator final : Common::Navigator
{
    void navigate(const QString &) override {}
    void projectsChanged() override {}
};

struct NullToasts final : Common::Toasts
{
    void success(const QString &) override {}
    void error(const QString &) override {}
    void info(const QString &) override {}
    void offerUndo(Common::UndoableDeletion) override {}
};

// One database for all benchmarks: a user with 500 projects, one of which
// has 5 columns holding 5,000 tasks.
struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    QString boardId;
    NullNavigator navigator;
    NullToasts toasts;

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'bench@example.com')"),
            Common::sqlValues(userId)));
        Projects::ProjectStore projects(db);
        const Projects::Project board = await(projects.createProject(
            userId, QStringLiteral("Big board"), QStringLiteral("5,000 tasks"), QString()));
        boardId = board.id;
        await(db.execute(
            QStringLiteral(
                "INSERT INTO projects (id, user_id, name, description, color, sort_order, archived) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 499) "
                "SELECT lower(hex(randomblob(16))), $1, 'Project ' || i, "
                "CASE WHEN i % 2 = 0 THEN 'Description of project ' || i END, '#6366f1', i, "
                "CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM n"),
            Common::sqlValues(userId)));

        Projects::BoardStore store(db);
        await(store.createColumn(boardId, QStringLiteral("Review"), QString()));
        await(store.createColumn(boardId, QStringLiteral("Blocked"), QString()));
        const QList<Projects::ProjectColumn> columns = await(store.listColumns(boardId));
        await(db.execute(
            QStringLiteral(
                "INSERT INTO todos (id, project_id, column_id, user_id, title, description, priority, "
                "due_date, sort_order) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                "SELECT lower(hex(randomblob(16))), $1, "
                "CASE i % 5 WHEN 0 THEN $2 WHEN 1 THEN $3 WHEN 2 THEN $4 WHEN 3 THEN $5 ELSE $6 END, $7, "
                "'Task number ' || i || ' with a title that sometimes runs long', "
                "CASE WHEN i % 3 = 0 THEN 'A description for task ' || i END, "
                "CASE i % 4 WHEN 0 THEN 'urgent' WHEN 1 THEN 'high' WHEN 2 THEN 'medium' ELSE 'low' END, "
                "CASE WHEN i % 2 = 0 THEN '2024-05-10T14:30' END, i / 5 FROM n"),
            Common::sqlValues(boardId, columns[0].id, columns[1].id, columns[2].id, columns[3].id,
                              columns[4].id, userId)));
    }

    Common::ModuleContext context()
    {
        return Common::ModuleContext{host.db(), host.bridge(), userId, toasts, navigator};
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

template <typename View, typename Signal> void waitUntil(View *view, Signal signal, bool done)
{
    if (done)
        return;
    QEventLoop loop;
    QObject::connect(view, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_OpenBoard5000Tasks(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        auto *board = new Projects::BoardView(d.context(), d.boardId);
        board->resize(1400, 900);
        waitUntil(board, &Projects::BoardView::loaded, !board->isLoading());
        board->show();
        benchmark::DoNotOptimize(board->grab()); // layout and first paint
        state.PauseTiming();
        if (board->model().taskCount() != 5000)
            state.SkipWithError("board did not load 5,000 tasks");
        delete board;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBoard5000Tasks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_OpenProjects500(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        auto *view = new Projects::ProjectsView(d.context());
        view->resize(1200, 800);
        waitUntil(view, &Projects::ProjectsView::reloaded, !view->isLoading());
        view->show();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        if (view->allProjects().size() != 500)
            state.SkipWithError("view did not load 500 projects");
        delete view;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProjects500)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The board's own part: grouping 5,000 loaded tasks, building the columns
// and the first paint, without the database read.
void BM_BuildBoard5000Tasks(benchmark::State &state)
{
    Data &d = data();
    Projects::BoardStore store(d.host.db());
    const QList<Projects::ProjectColumn> columns = await(store.listColumns(d.boardId));
    const QList<Projects::Task> tasks = await(store.listTasks(d.boardId));
    for (auto _ : state) {
        Projects::BoardModel model;
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        model.reset(columns, tasks);
        for (const Projects::ProjectColumn &column : model.columns())
            layout->addWidget(new Projects::BoardColumn(model, column));
        row->resize(1700, 900);
        row->show();
        benchmark::DoNotOptimize(row->grab());
        state.PauseTiming();
        delete row;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBoard5000Tasks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The database read alone, to tell query time from view time.
void BM_ListTasks5000(benchmark::State &state)
{
    Data &d = data();
    Projects::BoardStore store(d.host.db());
    for (auto _ : state)
        benchmark::DoNotOptimize(await(store.listTasks(d.boardId)));
}
BENCHMARK(BM_ListTasks5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

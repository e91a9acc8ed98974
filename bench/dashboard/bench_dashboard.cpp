// The dashboard on a large database: 100,000 tasks in 50 projects (about
// 2,000 of them overdue), 30,000 notes, 30,000 events and 200 daily habits with 60 days of completions.
// Prints the query plan of every summary statement first (none may scan a
// whole table), then times the summary read alone and the page from its
// construction to fully painted (all four loads in, grabbed).

#include "quietshell.h"
#include "testhost.h"

#include "common/modulecontext.h"
#include "common/sqlvalues.h"
#include "common/theme.h"
#include "common/updateavailability.h"
#include "dashboard/dashboardcontroller.h"
#include "dashboard/dashboardstore.h"
#include "dashboard/dashboardview.h"
#include "db/database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <cstdio>

using TestSupport::await;

namespace {

struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    TestSupport::NullNavigator navigator;
    TestSupport::NullToasts toasts;
    Common::UpdateAvailability update;

    void run(const char *sql)
    {
        await(host.db().execute(QString::fromLatin1(sql), Common::sqlValues(userId)));
    }

    Data()
    {
        host.openDatabase();
        run("INSERT INTO users (id, name, email) VALUES ($1, 'Bench User', 'bench@example.com')");
        run("INSERT INTO projects (id, user_id, name) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + "
            "1 "
            "FROM n WHERE i < 49) SELECT 'p' || i, $1, 'Project ' || i FROM n");
        run("INSERT INTO project_columns (id, project_id, name) SELECT 'c' || id, id, 'Todo' FROM projects");
        // Due dates spread over two years around today, every fifth without
        // one, some with a time of day; past tasks are mostly done (one in
        // twenty left overdue, about 2,000), a third of the rest done.
        run("INSERT INTO todos (id, user_id, project_id, column_id, title, priority, due_date, completed_at, "
            "updated_at) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999), "
            "d(i, days) AS (SELECT i, (i % 731) - 365 FROM n) "
            "SELECT 't' || i, $1, 'p' || (i % 50), 'cp' || (i % 50), 'Task ' || i, "
            "CASE i % 4 WHEN 0 THEN 'low' WHEN 1 THEN 'medium' WHEN 2 THEN 'high' ELSE 'urgent' END, "
            "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 7 = 0 THEN date('now', 'localtime', days || ' days') || "
            "'T09:30' ELSE date('now', 'localtime', days || ' days') END, "
            "CASE WHEN (days < 0 AND i % 20 != 1) OR i % 3 = 0 THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now') "
            "END, "
            "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' minutes') FROM d");
        run("INSERT INTO notes (id, user_id, title, content, updated_at) WITH RECURSIVE n(i) AS (SELECT 0 "
            "UNION "
            "ALL SELECT i + 1 FROM n WHERE i < 29999) SELECT 'n' || i, $1, 'Note ' || i, '<p>text</p>', "
            "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' minutes') FROM n");
        run("INSERT INTO calendar_events (id, user_id, title, start_date, end_date) WITH RECURSIVE n(i) AS "
            "(SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29999) SELECT 'e' || i, $1, 'Event ' || i, "
            "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', ((i % 1460) - 730) || ' days', (i % 24) || ' hours'), "
            "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', ((i % 1460) - 730) || ' days', ((i % 24) + 1) || ' "
            "hours') "
            "FROM n");
        run("INSERT INTO habits (id, user_id, name, sort_order) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
            "SELECT i + 1 FROM n WHERE i < 199) SELECT 'h' || i, $1, 'Habit ' || i, i FROM n");
        run("INSERT INTO habit_completions (id, habit_id, completed_date, value) WITH RECURSIVE d(k) AS "
            "(SELECT 1 UNION ALL SELECT k + 1 FROM d WHERE k < 60) SELECT h.id || '-' || k, h.id, "
            "date('now', 'localtime', '-' || k || ' days'), 1 FROM habits h, d WHERE h.user_id = $1");
        await(host.db().execute(QStringLiteral("ANALYZE"), {}));
    }

    Common::ModuleContext context()
    {
        return Common::ModuleContext{host.db(), host.bridge(),           userId, toasts,
                                     navigator, QStringLiteral("Bench"), &update};
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

void printQueryPlans()
{
    Data &d = data();
    std::printf("Query plans of the summary statements:\n");
    for (const Dashboard::SummaryStatement &statement : Dashboard::summaryStatements()) {
        // The user id, then today's date forms (as the page binds them).
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QStringList dates{today, QDate::currentDate().addDays(7).toString(Qt::ISODate)};
        Db::Params values{d.userId};
        while (statement.sql.contains(QLatin1Char('$') + QString::number(values.size() + 1)))
            values.append(dates.value(values.size() - 1, today));
        if (statement.sql.contains(QStringLiteral("LIKE $2")))
            values[1] = today + QLatin1Char('%');
        const QJsonArray steps = d.host.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, values);
        QElapsedTimer clock;
        clock.start();
        const qsizetype count = d.host.rows(statement.sql, values).size();
        std::printf("  %s: %lld rows, %.1f ms once (as JSON rows)\n", statement.name, qlonglong(count),
                    double(clock.nsecsElapsed()) / 1e6);
        for (const QJsonValue &step : steps)
            std::printf("    %s\n", qPrintable(step.toObject().value(QStringLiteral("detail")).toString()));
    }
    std::fflush(stdout);
}

// The nine summary statements on one worker connection.
void BM_SummaryRead(benchmark::State &state)
{
    Data &d = data();
    Dashboard::DashboardStore store(d.host.db());
    const QDate today = QDate::currentDate();
    const QDateTime dayStart(today, QTime(0, 0), QTimeZone::systemTimeZone());
    const QDateTime dayEnd(today.addDays(1), QTime(0, 0), QTimeZone::systemTimeZone());
    for (auto _ : state)
        benchmark::DoNotOptimize(await(store.loadSummary(d.userId, today, dayStart, dayEnd)));
}
BENCHMARK(BM_SummaryRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// From building the page to the page painted with everything loaded: the
// summary, the timer, the projects and today's habits with their streaks.
void BM_OpenDashboardPainted(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        auto *view = new Dashboard::DashboardView(d.context());
        Dashboard::DashboardController &controller = view->controller();
        int loaded = 0;
        QEventLoop loop;
        const auto arrived = [&] {
            if (++loaded == 3) // summary, projects, habits (no timer runs: it sends nothing new)
                loop.quit();
        };
        QObject::connect(&controller, &Dashboard::DashboardController::summaryChanged, &loop, arrived);
        QObject::connect(&controller, &Dashboard::DashboardController::projectsChanged, &loop, arrived);
        QObject::connect(&controller, &Dashboard::DashboardController::habitsChanged, &loop, arrived);
        view->resize(1200, 800);
        view->show();
        if (loaded < 3)
            loop.exec();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        if (controller.habits().size() != 200 || !controller.summary() ||
            controller.summary()->todoCount != 100000)
            state.SkipWithError("the page did not load the whole data set");
        delete view;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDashboardPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    Common::applyTheme(app);
    benchmark::Initialize(&argc, argv);
    printQueryPlans();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

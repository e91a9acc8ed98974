// The habit page with 200 habits and a year of daily completions each
// (73,000 rows): switching to "90 Days" until the page is drawn, opening
// the page, and the stats read alone.

#include "quietshell.h"
#include "testhost.h"

#include "common/choicerow.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/theme.h"
#include "common/toasts.h"
#include "db/database.h"
#include "habits/habitscontroller.h"
#include "habits/habitstats.h"
#include "habits/habitstore.h"
#include "habits/habitsview.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <benchmark/benchmark.h>

using TestSupport::await;

namespace {

struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    TestSupport::NullNavigator navigator;
    TestSupport::NullToasts toasts;

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'bench@example.com')"),
            Common::sqlValues(userId)));
        // A third of the habits measured, the rest ticked; every 4th day missed.
        await(db.execute(
            QStringLiteral("INSERT INTO habits (id, user_id, name, unit, goal_value, sort_order) "
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                           "SELECT lower(hex(randomblob(16))), $1, 'Habit ' || i, "
                           "CASE WHEN i % 3 = 0 THEN 'number' ELSE 'check' END, 8, i FROM n"),
            Common::sqlValues(userId)));
        await(db.execute(
            QStringLiteral("INSERT INTO habit_completions (id, habit_id, completed_date, value) "
                           "WITH RECURSIVE d(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM d WHERE k < 364) "
                           "SELECT lower(hex(randomblob(16))), h.id, date('now', 'localtime', '-' || k || "
                           "' days'), 5 FROM habits h, d WHERE k % 4 != 3"),
            {}));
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

void waitForRefresh(Habits::HabitsView *view)
{
    QEventLoop loop;
    QObject::connect(view, &Habits::HabitsView::refreshed, &loop, &QEventLoop::quit);
    loop.exec();
}

// Clicks a range button and returns once the page has redrawn for it.
void chooseRange(Habits::HabitsView *view, QPushButton *button)
{
    bool refreshed = false;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(view, &Habits::HabitsView::refreshed, &loop, [&] {
            refreshed = true;
            loop.quit();
        });
    button->click();
    if (!refreshed)
        loop.exec();
    QObject::disconnect(connection);
}

// From the click on "90 Days" to the page drawn with the new range.
void BM_Switch90Days200Habits(benchmark::State &state)
{
    Data &d = data();
    auto *view = new Habits::HabitsView(d.context());
    view->resize(1200, 800);
    view->show();
    if (view->isLoading())
        waitForRefresh(view);
    QPushButton *week = view->rangeChoice()->buttons().at(0);
    QPushButton *ninety = view->rangeChoice()->buttons().at(3);
    for (auto _ : state) {
        chooseRange(view, ninety);
        benchmark::DoNotOptimize(view->grab()); // layout and paint
        state.PauseTiming();
        if (view->cards().size() != 200 || view->controller()->days().size() != 90)
            state.SkipWithError("the page did not show 200 habits over 90 days");
        chooseRange(view, week);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    delete view;
}
BENCHMARK(BM_Switch90Days200Habits)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Opening the page (cards built for the first time) on "This Week".
void BM_OpenPage200Habits(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        auto *view = new Habits::HabitsView(d.context());
        view->resize(1200, 800);
        view->show();
        if (view->isLoading())
            waitForRefresh(view);
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        delete view;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPage200Habits)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The database read of the 90-day stats alone.
void BM_Stats90Days200Habits(benchmark::State &state)
{
    Data &d = data();
    Habits::HabitStore store(d.host.db());
    const QDate today = QDate::currentDate();
    const QList<QDate> days = Habits::rangeDays(Habits::HabitRange::Days90, today);
    for (auto _ : state)
        benchmark::DoNotOptimize(await(store.getHabitStats(d.userId, days.first(), days.last(), today)));
}
BENCHMARK(BM_Stats90Days200Habits)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    Common::applyTheme(app);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

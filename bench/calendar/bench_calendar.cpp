// Opening the calendar's month view with 5,000 events and 2,000 dated tasks
// in the loaded window (three months), from the database read to the first
// full paint.

#include "testhost.h"

#include "calendar/calendarcontroller.h"
#include "calendar/calendardates.h"
#include "calendar/calendarstore.h"
#include "calendar/calendarview.h"
#include "common/clock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "db/database.h"
#include "host/localzone.h"

#include <QApplication>
#include <QEventLoop>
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

// The shown month is May 2024; the window runs from April 1 to June 30.
const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 0));

struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    NullNavigator navigator;
    NullToasts toasts;

    Data()
    {
        Common::Clock::setFixedNow(kNow);
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'bench@example.com')"),
            Common::sqlValues(userId)));
        await(db.execute(
            QStringLiteral("INSERT INTO projects (id, user_id, name, color) VALUES ('p1', $1, 'Launch', "
                           "'#ec4899'), ('p2', $1, 'Plain', NULL)"),
            Common::sqlValues(userId)));
        await(db.execute(
            QStringLiteral("INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', "
                           "'Todo'), ('c2', 'p2', 'Todo')")));
        // 5,000 events spread over the 91 days, a few all-day and repeating.
        await(db.execute(
            QStringLiteral(
                "INSERT INTO calendar_events (id, user_id, project_id, title, start_date, end_date, "
                "all_day, color, recurrence) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                "SELECT lower(hex(randomblob(16))), $1, CASE WHEN i % 7 = 0 THEN 'p1' END, "
                "'Event ' || i || ' with a title of some length', "
                "strftime('%Y-%m-%dT%H:%M:00.000Z', '2024-04-01', '+' || (i % 91) || ' days', "
                "'+' || (6 + i % 12) || ' hours'), "
                "strftime('%Y-%m-%dT%H:%M:00.000Z', '2024-04-01', '+' || (i % 91) || ' days', "
                "'+' || (7 + i % 12) || ' hours'), "
                "CASE WHEN i % 25 = 0 THEN 1 ELSE 0 END, '#3b82f6', "
                "CASE WHEN i % 100 = 0 THEN 'weekly' ELSE 'none' END FROM n"),
            Common::sqlValues(userId)));
        // 2,000 tasks with due dates in the window, half with a time.
        await(db.execute(
            QStringLiteral(
                "INSERT INTO todos (id, project_id, column_id, user_id, title, priority, due_date) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                "SELECT lower(hex(randomblob(16))), CASE WHEN i % 2 = 0 THEN 'p1' ELSE 'p2' END, "
                "CASE WHEN i % 2 = 0 THEN 'c1' ELSE 'c2' END, $1, 'Task ' || i, "
                "CASE i % 4 WHEN 0 THEN 'urgent' WHEN 1 THEN 'high' WHEN 2 THEN 'medium' ELSE 'low' END, "
                "CASE WHEN i % 2 = 0 THEN date('2024-04-01', '+' || (i % 91) || ' days') "
                "ELSE strftime('%Y-%m-%dT%H:%M', '2024-04-01', '+' || (i % 91) || ' days', '+14 hours') "
                "END FROM n"),
            Common::sqlValues(userId)));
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

void BM_OpenMonth5000Events2000Tasks(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        auto *view = new Calendars::CalendarView(d.context());
        view->resize(940, 800);
        if (view->isLoadingShown()) {
            QEventLoop loop;
            QObject::connect(view, &Calendars::CalendarView::loaded, &loop, &QEventLoop::quit);
            loop.exec();
        }
        view->show();
        benchmark::DoNotOptimize(view->grab()); // layout and first paint
        state.PauseTiming();
        // Bounds compare as text, so tasks due on the window's first day
        // without a time ("2024-04-01" < "2024-04-01T...") stay out.
        const qsizetype loaded = view->controller()->entries().size();
        delete view;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (loaded < 6980) {
            state.SkipWithError("the view did not load the window's entries");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMonth5000Events2000Tasks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The store's read of the same window alone (both statements and the rows).
void BM_ListEventsWindow(benchmark::State &state)
{
    Data &d = data();
    Calendars::CalendarStore store(d.host.db());
    const Calendars::EventWindow window = Calendars::loadWindow(kNow.date());
    for (auto _ : state)
        benchmark::DoNotOptimize(await(store.listEvents(d.userId, window, QStringList())));
}
BENCHMARK(BM_ListEventsWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    Host::pinLocalZone(); // as the application does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

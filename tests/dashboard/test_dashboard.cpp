// The dashboard's figures at fixed moments and in a fixed time zone: which
// tasks and events count as today, overdue or upcoming, and the page's
// small rules.
#include "userfixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "dashboard/dashboardcontroller.h"
#include "dashboard/dashboardrules.h"
#include "dashboard/dashboardstore.h"
#include "habits/habitstore.h"
#include "time/duration.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace Dashboard;
using TestSupport::await;

class TestDashboard final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;

    void addTask(const QString &title, const QVariant &due, bool done = false)
    {
        m_fx->exec(
            QStringLiteral("INSERT OR IGNORE INTO projects (id, user_id, name) VALUES ('p1', $1, 'Work')"),
            Db::Params{m_fx->userId});
        m_fx->exec(QStringLiteral(
            "INSERT OR IGNORE INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'Todo')"));
        m_fx->exec(
            QStringLiteral(
                "INSERT INTO todos (user_id, project_id, column_id, title, due_date, completed_at) "
                "VALUES ($1, 'p1', 'c1', $2, $3, $4)"),
            Db::Params{m_fx->userId, title, due, done ? QVariant(QStringLiteral("2026-01-01")) : QVariant()});
    }

    QStringList titles(const QList<TaskItem> &tasks)
    {
        QStringList out;
        for (const TaskItem &task : tasks)
            out.append(task.title);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Two hours east of UTC: local midnight is 22:00 UTC the day before.
        qputenv("TZ", "Etc/GMT-2");
        tzset();
    }

    void init() { m_fx = std::make_unique<TestSupport::UserFixture>(); }
    void cleanup() { m_fx.reset(); }

    // One click on "Drink water" with 5 glasses logged removes the day's
    // entry; the toast's Undo brings it back with its value.
    void uncheckingALoggedHabitOffersUndo()
    {
        Habits::HabitStore store(m_fx->db());
        Habits::NewHabit habit;
        habit.name = QStringLiteral("Drink water");
        habit.unit = Habits::HabitUnit::Number;
        const QString water = await(store.createHabit(m_fx->userId, habit));
        await(store.setHabitCompletion(water, Common::Clock::today(), 5.0));
        TestSupport::RecordingToasts toasts;
        DashboardController controller(m_fx->db(), m_fx->userId, &toasts);
        await(controller.loadHabits());
        await(controller.toggleHabit(water));
        QCOMPARE(controller.habits().first().due.completed, false);
        QCOMPARE(toasts.undos.size(), 1);
        QCOMPARE(Common::UndoQueue::message(toasts.undos.first()), QStringLiteral("Unchecked Drink water"));
        toasts.undos.first().undo();
        QTRY_VERIFY(controller.habits().first().due.completed);
        QCOMPARE(controller.habits().first().due.value, 5.0);
    }

    void tasksByDay()
    {
        const QDate today(2026, 12, 16);
        addTask(QStringLiteral("today at a time"), QStringLiteral("2026-12-16T09:30"));
        addTask(QStringLiteral("today bare"), QStringLiteral("2026-12-16"));
        addTask(QStringLiteral("yesterday at a time"), QStringLiteral("2026-12-15T18:00"));
        addTask(QStringLiteral("in seven days at a time"), QStringLiteral("2026-12-23T10:00"));
        addTask(QStringLiteral("in seven days bare"), QStringLiteral("2026-12-23"));
        addTask(QStringLiteral("done yesterday"), QStringLiteral("2026-12-15"), true);
        DashboardStore store(m_fx->db());
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const DashboardSummary s =
            await(store.loadSummary(m_fx->userId, today, QDateTime(today, QTime(0, 0), zone),
                                    QDateTime(today.addDays(1), QTime(0, 0), zone)));
        QVERIFY(s.failures.isEmpty());
        QCOMPARE(titles(s.todayTodos),
                 (QStringList{QStringLiteral("today bare"), QStringLiteral("today at a time")}));
        QCOMPARE(titles(s.overdueTodos), QStringList{QStringLiteral("yesterday at a time")});
        // A time part sorts after the bare date: today at a time is upcoming,
        // seven days ahead at a time is not.
        QCOMPARE(titles(s.upcomingTodos),
                 (QStringList{QStringLiteral("today at a time"), QStringLiteral("in seven days bare")}));
        QCOMPARE(s.todoCount, 6);
        QCOMPARE(s.projectCount, 1);
        QCOMPARE(s.openTodos.first().projectName, QStringLiteral("Work"));
        QCOMPARE(s.completedCount, 1);
    }

    void eventsByLocalDay()
    {
        // 00:30 local on the 16th is 22:30 UTC on the 15th.
        m_fx->exec(QStringLiteral("INSERT INTO calendar_events (user_id, title, start_date, end_date) VALUES "
                                  "($1, 'early', '2026-12-15T22:30:00.000Z', '2026-12-15T23:00:00.000Z'), "
                                  "($1, 'late yesterday', '2026-12-15T21:30:00.000Z', NULL), "
                                  "($1, 'late today', '2026-12-16T21:59:00.000Z', NULL)"),
                   Db::Params{m_fx->userId});
        const QDate today(2026, 12, 16);
        const QTimeZone zone = QTimeZone::systemTimeZone();
        DashboardStore store(m_fx->db());
        const DashboardSummary s =
            await(store.loadSummary(m_fx->userId, today, QDateTime(today, QTime(0, 0), zone),
                                    QDateTime(today.addDays(1), QTime(0, 0), zone)));
        QCOMPARE(s.todayEvents.size(), 2);
        QCOMPARE(s.todayEvents[0].title, QStringLiteral("early"));
        QCOMPARE(eventTimeLabel(s.todayEvents[0]), QStringLiteral("12:30 AM — 01:00 AM"));
        QCOMPARE(s.todayEvents[1].title, QStringLiteral("late today"));
    }

    void rules()
    {
        QCOMPARE(completionRate(0, 0), 0);
        QCOMPARE(completionRate(1, 3), 33);
        QCOMPARE(completionRate(1, 8), 13);
        QCOMPARE(greeting(QStringLiteral("Ada Lovelace")), QStringLiteral("Hello, Ada"));
        QCOMPARE(greeting(QString()), QStringLiteral("Hello, User"));
        QCOMPARE(Time::formatClock(26 * 3600), QStringLiteral("26:00:00"));
        QCOMPARE(taskTimeLabel(QStringLiteral("2026-12-16T14:05")), QStringLiteral("02:05 PM"));
        QCOMPARE(taskTimeLabel(QStringLiteral("2026-12-16T00:00")), QStringLiteral("No time"));
        QCOMPARE(taskTimeLabel(QStringLiteral("2026-12-16")), QStringLiteral("No time"));
        QCOMPARE(shortDueLabel(QStringLiteral("2026-03-07T14:30"), true), QStringLiteral("Mar 7 14:30"));
        QCOMPARE(shortDueLabel(QStringLiteral("2026-03-07T14:30"), false), QStringLiteral("Mar 7"));
        QCOMPARE(quotations().size(), 35);
        // Consecutive 30-second slots never show the same quotation.
        for (qint64 t = 1'700'000'000; t < 1'700'000'000 + 35 * 30; t += 30)
            QVERIFY(quotationIndex(t) != quotationIndex(t + 30));
    }

    void noteAges_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("age");
        QTest::newRow("30 min") << qint64(30) << "Just now";
        QTest::newRow("90 min") << qint64(90) << "1 hours ago";
        QTest::newRow("30 h") << qint64(30 * 60) << "Yesterday";
        QTest::newRow("30 days") << qint64(30 * 24 * 60) << "Yesterday";
    }

    void noteAges()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, age);
        const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(noteAge(now.addSecs(-minutes * 60), now), age);
    }

    void streaks_data()
    {
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<int>("streak");
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("today only") << QList<int>{0} << 1;
        QTest::newRow("not yet today, three before") << QList<int>{1, 2, 3} << 3;
        QTest::newRow("gap ends it") << QList<int>{0, 1, 3, 4} << 2;
        QTest::newRow("yesterday missing") << QList<int>{0, 2, 3} << 1;
    }

    void streaks()
    {
        QFETCH(QList<int>, daysAgo);
        QFETCH(int, streak);
        const QDate today(2026, 12, 16);
        QList<QDate> days;
        for (int ago : daysAgo)
            days.append(today.addDays(-ago));
        QCOMPARE(Dashboard::streak(days, today), streak);
    }
};

QTEST_GUILESS_MAIN(TestDashboard)
#include "test_dashboard.moc"

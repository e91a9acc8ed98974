// Habit operations, streaks, rates and the page's controller on a real
// database, at fixed moments in a zone far from UTC (a local morning there is
// still the previous day in UTC, so a UTC date anywhere shows up).

#include "userfixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "habits/habitscontroller.h"
#include "habits/habitstats.h"
#include "habits/habitstore.h"
#include "habits/habitsummary.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <ctime>

using Common::sqlValues;
using TestSupport::await;
using namespace Habits;

namespace {

// Wednesday 11 March 2026, 08:00 in Auckland (UTC+13): 10 March in UTC.
const QDate kWednesday(2026, 3, 11);

void freezeAt(const QDate &day)
{
    Common::Clock::setFixedNow(QDateTime(day, QTime(8, 0)));
}

QList<QDate> daysBefore(const QDate &today, const QList<int> &back)
{
    QList<QDate> days;
    for (int offset : back)
        days.append(today.addDays(-offset));
    return days;
}

} // namespace

class TestHabitsStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    std::unique_ptr<HabitStore> m_store;

    QString newHabit(const QString &name, const QString &frequency = QStringLiteral("daily"),
                     HabitUnit unit = HabitUnit::Check)
    {
        NewHabit habit;
        habit.name = name;
        habit.frequency = frequency;
        habit.unit = unit;
        return await(m_store->createHabit(m_fx->userId, habit));
    }

    void complete(const QString &habitId, const QList<QDate> &days)
    {
        for (const QDate &day : days)
            await(m_store->setHabitCompletion(habitId, day));
    }

private Q_SLOTS:
    void init()
    {
        freezeAt(kWednesday);
        m_fx = std::make_unique<TestSupport::UserFixture>();
        m_store = std::make_unique<HabitStore>(m_fx->db());
    }

    void cleanup()
    {
        m_store.reset();
        m_fx.reset();
        Common::Clock::setFixedNow(QDateTime());
    }

    void createStoresDefaultsAndListsOlderFirst()
    {
        NewHabit read;
        read.name = QStringLiteral("Read");
        read.unit = HabitUnit::Number;
        read.unitLabel = QStringLiteral("pages");
        read.goalValue = 20;
        read.description = QStringLiteral("Before bed");
        const QString readId = await(m_store->createHabit(m_fx->userId, read));
        const QJsonObject row =
            m_fx->rows(QStringLiteral("SELECT * FROM habits WHERE id = $1"), sqlValues(readId))
                .first()
                .toObject();
        QCOMPARE(row[u"target_count"].toInt(), 1);
        QCOMPARE(row[u"unit"].toString(), QStringLiteral("number"));
        QCOMPARE(row[u"goal_value"].toDouble(), 20.0);
        QCOMPARE(row[u"sort_order"].toInt(), 0);
        QCOMPARE(row[u"archived"].toInt(), 0);

        // Same position 0: the older habit comes first, archived ones never.
        m_fx->exec(QStringLiteral("UPDATE habits SET created_at = '2020-01-01 00:00:00' WHERE id = $1"),
                   sqlValues(readId));
        const QString walkId = newHabit(QStringLiteral("Walk"));
        const QString hiddenId = newHabit(QStringLiteral("Hidden"));
        HabitPatch archive;
        archive.archived = true;
        await(m_store->updateHabit(hiddenId, m_fx->userId, archive));
        const QList<Habit> habits = await(m_store->listHabits(m_fx->userId));
        QCOMPARE(habits.size(), 2);
        QCOMPARE(habits[0].id, readId);
        QCOMPARE(habits[0].description, std::optional<QString>(QStringLiteral("Before bed")));
        QCOMPARE(habits[0].unit, HabitUnit::Number);
        QCOMPARE(habits[1].id, walkId);
        QCOMPARE(habits[1].description, std::nullopt);
    }

    void updateAndDeleteTouchOnlyTheOwnersHabit()
    {
        const QString id = newHabit(QStringLiteral("Stretch"));
        complete(id, {kWednesday});
        HabitPatch patch;
        patch.name = QStringLiteral("Stretch well");
        patch.description = std::optional<QString>(); // written as NULL
        const QString stranger = m_fx->addUser(QStringLiteral("eve@example.com"));
        await(m_store->updateHabit(id, stranger, patch));
        await(m_store->deleteHabit(id, stranger));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT name FROM habits")).toString(),
                 QStringLiteral("Stretch"));

        await(m_store->updateHabit(id, m_fx->userId, patch));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT name FROM habits")).toString(),
                 QStringLiteral("Stretch well"));
        await(m_store->updateHabit(id, m_fx->userId, HabitPatch{})); // nothing to write
        await(m_store->deleteHabit(id, m_fx->userId));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM habit_completions")).toInt(), 0);
    }

    // Without a value a day toggles; with one it is set (0 included).
    void setCompletionHasThreeOutcomes()
    {
        const QString id = newHabit(QStringLiteral("Water"), QStringLiteral("daily"), HabitUnit::Number);
        CompletionState state = await(m_store->setHabitCompletion(id, kWednesday));
        QVERIFY(state.completed);
        QCOMPARE(state.value, 0.0);
        state = await(m_store->setHabitCompletion(id, kWednesday, 1.5));
        QVERIFY(state.completed);
        QCOMPARE(await(m_store->getHabitValue(id, kWednesday)), std::optional<double>(1.5));
        state = await(m_store->setHabitCompletion(id, kWednesday));
        QVERIFY(!state.completed);
        QCOMPARE(await(m_store->getHabitValue(id, kWednesday)), std::nullopt);
        state = await(m_store->setHabitCompletion(id, kWednesday, 0.0));
        QVERIFY(state.completed);
        QCOMPARE(await(m_store->getHabitValue(id, kWednesday)), std::optional<double>(0.0));
        // The stored date is the local one.
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT completed_date FROM habit_completions")).toString(),
                 QStringLiteral("2026-03-11"));
        QCOMPARE(await(m_store->listHabitCompletions(id, kWednesday.addDays(-1), kWednesday)),
                 QList<QDate>{kWednesday});
    }

    void streaksAndRate_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QList<int>>("daysBack");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("best");
        QTest::addColumn<int>("rate");

        QTest::newRow("yesterday's run counts without today") << 7 << QList<int>{1, 2, 3} << 3 << 3 << 43;
        QTest::newRow("nothing yesterday or today") << 7 << QList<int>{2, 3} << 0 << 2 << 29;
        QTest::newRow("today continues the run") << 7 << QList<int>{0, 1} << 2 << 2 << 29;
        QTest::newRow("today alone") << 30 << QList<int>{0, 2} << 1 << 1 << 7;
        // 10, 9 and 7 March: the 1st/2nd/4th pattern.
        QTest::newRow("gap after two days") << 30 << QList<int>{4, 3, 1} << 1 << 2 << 10;
        QTest::newRow("7-day range caps the streak")
            << 7 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 7 << 7 << 100;
        QTest::newRow("90 days see the whole run")
            << 90 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 10 << 10 << 11;
        QTest::newRow("this week divides by seven") << 0 << QList<int>{0, 1} << 2 << 2 << 29;
        QTest::newRow("this week skips last week") << 0 << QList<int>{0, 1, 2, 3} << 3 << 3 << 43;
    }

    void streaksAndRate()
    {
        QFETCH(int, range);
        QFETCH(QList<int>, daysBack);
        const QString id = newHabit(QStringLiteral("Run"));
        complete(id, daysBefore(kWednesday, daysBack));
        const QList<QDate> days = rangeDays(HabitRange(range), kWednesday);
        const QList<HabitStats> stats =
            await(m_store->getHabitStats(m_fx->userId, days.first(), days.last()));
        QCOMPARE(stats.size(), 1);
        QTEST(stats[0].currentStreak, "current");
        QTEST(stats[0].bestStreak, "best");
        QTEST(stats[0].completionRate, "rate");
    }

    void rangeDaysFollowTheCalendar()
    {
        const QList<QDate> week = rangeDays(HabitRange::ThisWeek, kWednesday);
        QCOMPARE(week.size(), 7);
        QCOMPARE(week.first(), QDate(2026, 3, 9)); // Monday
        QCOMPARE(week.last(), QDate(2026, 3, 15)); // Sunday, four days ahead
        const QList<QDate> sunday = rangeDays(HabitRange::ThisWeek, QDate(2026, 3, 15));
        QCOMPARE(sunday.first(), QDate(2026, 3, 9));
        const QList<QDate> thirty = rangeDays(HabitRange::Days30, kWednesday);
        QCOMPARE(thirty.size(), 30);
        QCOMPARE(thirty.first(), QDate(2026, 2, 10));
        QCOMPARE(thirty.last(), kWednesday);
    }

    void dueToday_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("due");
        QTest::newRow("a Wednesday") << kWednesday << QStringList{QStringLiteral("Daily")};
        QTest::newRow("a Monday") << QDate(2026, 3, 9)
                                  << QStringList{QStringLiteral("Daily"), QStringLiteral("Weekly")};
        QTest::newRow("the 1st (a Sunday)")
            << QDate(2026, 3, 1) << QStringList{QStringLiteral("Daily"), QStringLiteral("Monthly")};
        QTest::newRow("Monday the 1st")
            << QDate(2026, 6, 1)
            << QStringList{QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};
    }

    void dueToday()
    {
        QFETCH(QDate, today);
        freezeAt(today);
        const QString daily = newHabit(QStringLiteral("Daily"));
        newHabit(QStringLiteral("Weekly"), QStringLiteral("weekly"));
        newHabit(QStringLiteral("Monthly"), QStringLiteral("monthly"));
        newHabit(QStringLiteral("Odd"), QStringLiteral("fortnightly"));
        await(m_store->setHabitCompletion(daily, today, 3.0));
        await(m_store->setHabitCompletion(daily, today.addDays(-1)));

        const QList<DueHabit> due = await(m_store->listHabitsDueToday(m_fx->userId));
        QStringList names;
        for (const DueHabit &habit : due)
            names << habit.habit.name;
        QTEST(names, "due");
        QVERIFY(due[0].completed);
        QCOMPARE(due[0].value, 3.0);
        for (qsizetype i = 1; i < due.size(); ++i) {
            QVERIFY(!due[i].completed);
            QCOMPARE(due[i].value, 0.0);
        }
    }

    void summaryPanels()
    {
        HabitStats a;
        a.currentStreak = 7;
        a.bestStreak = 9;
        a.completionRate = 80;
        a.completions = {kWednesday, kWednesday.addDays(-1), kWednesday.addDays(-7)}; // Wed, Tue, Wed
        a.completionCount = 3;
        HabitStats b;
        b.currentStreak = 2;
        b.bestStreak = 30;
        b.completionRate = 45;
        b.completions = {kWednesday.addDays(-2)}; // Monday
        b.completionCount = 1;
        const QList<HabitStats> both{a, b};

        const HabitSummary summary = summarize(both, kWednesday);
        QCOMPARE(summary.total, 2);
        QCOMPARE(summary.doneToday, 1);
        QCOMPARE(summary.bestStreak, 30);
        QCOMPARE(summary.averageRate, 63); // 62.5 rounds up

        // 30 days count as 5 weeks: 5 × 2 habits = 10 possible per weekday.
        const std::array<int, 7> overview = weeklyOverview(both, HabitRange::Days30);
        QCOMPARE(overview[0], 10);
        QCOMPARE(overview[2], 20);
        QCOMPARE(overview[3], 0);
        // This week counts as one: 2 possible per weekday.
        QCOMPARE(weeklyOverview(both, HabitRange::ThisWeek)[2], 100);
        QCOMPARE(overviewBarHeight(0, 20), 4);
        QCOMPARE(overviewBarHeight(20, 20), 80);
        QCOMPARE(overviewBarHeight(0, 0), 4);

        QStringList achieved;
        for (const Achievement &achievement : achievements(both)) {
            if (achievement.achieved)
                achieved << achievement.label;
        }
        // b's streak is 2: no perfect week; 2 habits, 4 completions.
        QCOMPARE(achieved, (QStringList{QStringLiteral("First Step"), QStringLiteral("7-Day Streak"),
                                        QStringLiteral("30-Day Streak")}));
        QCOMPARE(activeStreaks(both).first().currentStreak, 7);
        QVERIFY(achievements({}).at(3).achieved == false); // no habits, no perfect week
    }

    // A click that removes a logged value offers "Unchecked <name>"; Undo
    // brings the completion back with its id and value, also after the day
    // was ticked again meanwhile. A plain tick offers nothing.
    void uncheckingALoggedValueCanBeUndone_data()
    {
        QTest::addColumn<bool>("ring");     // the check ring (today) or the day's square
        QTest::addColumn<bool>("reticked"); // clicked again before Undo
        QTest::newRow("ring") << true << false;
        QTest::newRow("square") << false << false;
        QTest::newRow("ticked again meanwhile") << true << true;
    }

    void uncheckingALoggedValueCanBeUndone()
    {
        QFETCH(bool, ring);
        QFETCH(bool, reticked);
        const QString water =
            newHabit(QStringLiteral("Drink water"), QStringLiteral("daily"), HabitUnit::Number);
        const QString walk = newHabit(QStringLiteral("Walk"));
        TestSupport::RecordingToasts toasts;
        HabitsController controller(m_fx->db(), m_fx->userId, &toasts);
        await(controller.reload());
        await(controller.setTodayValue(water, 5));
        const QString completionId =
            m_fx->scalar(QStringLiteral("SELECT id FROM habit_completions")).toString();
        await(ring ? controller.toggleToday(water) : controller.toggleDay(water, kWednesday));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM habit_completions")).toInt(), 0);
        QCOMPARE(toasts.undos.size(), 1);
        QCOMPARE(Common::UndoQueue::message(toasts.undos.first()), QStringLiteral("Unchecked Drink water"));
        if (reticked)
            await(controller.toggleToday(water));

        toasts.undos.first().undo();
        QTRY_COMPARE(controller.todayValue(water), 5.0);
        const QJsonArray rows = m_fx->rows(QStringLiteral("SELECT id, value FROM habit_completions"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject()[u"value"].toDouble(), 5.0);
        if (!reticked)
            QCOMPARE(rows[0].toObject()[u"id"].toString(), completionId);

        await(controller.toggleToday(walk));
        await(controller.toggleToday(walk));
        QCOMPARE(toasts.undos.size(), 1);
    }

    // The controller: typing 0 completes today, the square removes it, a
    // move stores every position.
    void controllerStoresValuesAndOrder()
    {
        const QString water = newHabit(QStringLiteral("Water"), QStringLiteral("daily"), HabitUnit::Number);
        const QString walk = newHabit(QStringLiteral("Walk"));
        HabitsController controller(m_fx->db(), m_fx->userId);
        QSignalSpy changed(&controller, &HabitsController::changed);
        await(controller.reload());
        QVERIFY(controller.hasLoaded());
        QCOMPARE(controller.days().size(), 7);

        await(controller.setTodayValue(water, 0));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM habit_completions WHERE habit_id = $1"),
                              sqlValues(water))
                     .toInt(),
                 1);
        QVERIFY(controller.habits().at(0).completions.contains(kWednesday));
        await(controller.toggleDay(water, kWednesday));
        QVERIFY(!controller.habits().at(0).completions.contains(kWednesday));
        // Future days of the week cannot be ticked.
        await(controller.toggleDay(walk, kWednesday.addDays(2)));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM habit_completions")).toInt(), 0);

        await(controller.toggleToday(walk));
        QCOMPARE(controller.habits().at(1).currentStreak, 1);
        QVERIFY(!controller.isToggling(walk));

        await(controller.move(1, 0));
        QCOMPARE(controller.habits().at(0).habit.id, walk);
        const QJsonArray order =
            m_fx->rows(QStringLiteral("SELECT id, sort_order FROM habits ORDER BY sort_order"));
        QCOMPARE(order[0].toObject()[u"id"].toString(), walk);
        QCOMPARE(order[1].toObject()[u"sort_order"].toInt(), 1);

        HabitForm form;
        form.name = QStringLiteral("  Journal ");
        form.description = QStringLiteral("   ");
        form.color = QStringLiteral("#6366f1");
        form.unitLabel = QStringLiteral("pages"); // ignored for a check habit
        form.goalValue = 5;
        QVERIFY(await(controller.save(QString(), form)));
        const QJsonObject journal =
            m_fx->rows(QStringLiteral("SELECT * FROM habits WHERE name = 'Journal'")).first().toObject();
        QVERIFY(journal[u"description"].isNull());
        QCOMPARE(journal[u"unit_label"].toString(), QString());
        QCOMPARE(journal[u"goal_value"].toDouble(), 0.0);
        QCOMPARE(controller.habits().size(), 3);

        await(controller.remove(water));
        QCOMPARE(controller.habits().size(), 2);
        QVERIFY(changed.size() > 5);
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Pacific/Auckland");
    tzset();
    QCoreApplication app(argc, argv);
    TestHabitsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_habits_store.moc"

// Goal operations, progress and milestone rules, health and statistics on a
// real database, at fixed moments in a zone far from UTC.

#include "userfixture.h"

#include "common/sqlvalues.h"
#include "goals/goalrules.h"
#include "goals/goalscontroller.h"
#include "goals/goalstore.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <ctime>
#include <optional>

using Common::sqlValues;
using TestSupport::await;
using namespace Goals;

namespace {

// Noon UTC on 1 July 2026: halfway through a span from 1 June to 31 July.
const QDateTime kNow(QDate(2026, 7, 1), QTime(12, 0), QTimeZone::utc());

Goal numericGoal(double current, double target, const QDate &start, const QDate &end)
{
    Goal goal;
    goal.currentValue = current;
    goal.targetValue = target;
    goal.startDate = start;
    goal.endDate = end;
    goal.createdAt = QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc());
    return goal;
}

} // namespace

class TestGoalsStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::UserFixture> m_fx;
    std::unique_ptr<GoalStore> m_store;

    QString newGoal(const QString &title, double target = 100, GoalType type = GoalType::Numeric,
                    const QStringList &milestones = {})
    {
        NewGoal goal;
        goal.title = title;
        goal.targetValue = target;
        goal.goalType = type;
        return await(m_store->createGoal(m_fx->userId, goal, milestones));
    }

    QJsonObject stored(const QString &goalId)
    {
        return m_fx->rows(QStringLiteral("SELECT * FROM goals WHERE id = $1"), sqlValues(goalId))
            .first()
            .toObject();
    }

    QStringList milestoneIds(const QString &goalId)
    {
        QStringList ids;
        for (const GoalMilestone &milestone : await(m_store->listMilestones(goalId)))
            ids << milestone.id;
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<TestSupport::UserFixture>();
        m_store = std::make_unique<GoalStore>(m_fx->db());
    }

    void cleanup()
    {
        m_store.reset();
        m_fx.reset();
    }

    void createListAndFilter()
    {
        NewGoal full;
        full.title = QStringLiteral("Save");
        full.description = QStringLiteral("Rainy day");
        full.priority = QStringLiteral("low");
        full.startDate = QDate(2026, 1, 1);
        full.category = QStringLiteral("financial");
        const QString save = await(m_store->createGoal(m_fx->userId, full));
        const QJsonObject row = stored(save);
        QCOMPARE(row[u"timeframe"].toString(), QStringLiteral("yearly"));
        QCOMPARE(row[u"status"].toString(), QStringLiteral("active"));
        QCOMPARE(row[u"start_date"].toString(), QStringLiteral("2026-01-01"));
        QVERIFY(row[u"end_date"].isNull());
        QVERIFY(row[u"created_at"].toString().endsWith(QLatin1Char('Z')));

        const QString high = newGoal(QStringLiteral("High"));
        GoalPatch patch;
        patch.priority = QStringLiteral("high");
        await(m_store->updateGoal(high, m_fx->userId, patch));
        const QString done = newGoal(QStringLiteral("Done"));
        patch = GoalPatch{};
        patch.status = QStringLiteral("completed");
        patch.category = QStringLiteral("financial");
        await(m_store->updateGoal(done, m_fx->userId, patch));

        // Same position: high before medium before low.
        QStringList titles;
        for (const Goal &goal : await(m_store->listGoals(m_fx->userId)))
            titles << goal.title;
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("High"), QStringLiteral("Done"), QStringLiteral("Save")}));
        GoalFilter filter;
        filter.status = QStringLiteral("completed");
        filter.category = QStringLiteral("financial");
        const QList<Goal> completed = await(m_store->listGoals(m_fx->userId, filter));
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.first().id, done);

        // Another account can neither change nor delete the goal.
        const QString stranger = m_fx->addUser(QStringLiteral("eve@example.com"));
        patch = GoalPatch{};
        patch.title = QStringLiteral("Taken");
        await(m_store->updateGoal(save, stranger, patch));
        await(m_store->deleteGoal(save, stranger));
        QCOMPARE(stored(save)[u"title"].toString(), QStringLiteral("Save"));
    }

    void loggingCompletesAtAPositiveTarget()
    {
        const QString goal = newGoal(QStringLiteral("Run 100 km"), 100);
        await(m_store->logGoalProgress(goal, 100, QStringLiteral("done")));
        QCOMPARE(stored(goal)[u"status"].toString(), QStringLiteral("completed"));
        await(m_store->logGoalProgress(goal, 40));
        QCOMPARE(stored(goal)[u"status"].toString(), QStringLiteral("completed")); // never reopened
        QCOMPARE(stored(goal)[u"current_value"].toDouble(), 40.0);

        const QString open = newGoal(QStringLiteral("Open ended"), 0);
        await(m_store->logGoalProgress(open, 500));
        QCOMPARE(stored(open)[u"status"].toString(), QStringLiteral("active"));
        QCOMPARE(goalProgress(await(m_store->listGoals(m_fx->userId)).first()), 0); // newest first

        const QList<GoalProgressEntry> log = await(m_store->listGoalProgress(goal));
        QCOMPARE(log.size(), 2);
        // Both were logged within the same second: their order is a tie.
        QCOMPARE(log[0].note.has_value() + log[1].note.has_value(), 1);
    }

    void historyKeepsTheNewestFifty()
    {
        const QString goal = newGoal(QStringLiteral("Pages"), 1000);
        for (int i = 0; i < 55; ++i)
            m_fx->exec(QStringLiteral("INSERT INTO goal_progress_log (id, goal_id, value, created_at) VALUES "
                                      "($1, $2, $3, $4)"),
                       sqlValues(Db::newId(), goal, i,
                                 QStringLiteral("2026-06-%1 10:00:00")
                                     .arg(i / 2 + 1, 2, 10, QLatin1Char('0'))
                                     .replace(QStringLiteral("-00"), QStringLiteral("-01"))));
        const QList<GoalProgressEntry> log = await(m_store->listGoalProgress(goal));
        QCOMPARE(log.size(), 50);
        QVERIFY(log.first().createdAt >= log.last().createdAt);
    }

    void milestonesDriveMilestoneGoals()
    {
        const QString goal = newGoal(QStringLiteral("Launch"), 0, GoalType::Milestone,
                                     {QStringLiteral("Design"), QStringLiteral("Build")});
        const QStringList ids = milestoneIds(goal);
        QCOMPARE(ids.size(), 2);
        await(m_store->toggleMilestone(ids[0]));
        QCOMPARE(stored(goal)[u"current_value"].toDouble(), 50.0);
        await(m_store->toggleMilestone(ids[1]));
        QCOMPARE(stored(goal)[u"status"].toString(), QStringLiteral("completed"));
        QCOMPARE(stored(goal)[u"current_value"].toDouble(), 100.0);

        // A new milestone leaves it completed until the next tick.
        const QString extra = await(m_store->addMilestone(goal, QStringLiteral("Celebrate")));
        QCOMPARE(stored(goal)[u"status"].toString(), QStringLiteral("completed"));
        await(m_store->toggleMilestone(ids[1]));
        QCOMPARE(stored(goal)[u"status"].toString(), QStringLiteral("active"));
        QCOMPARE(stored(goal)[u"current_value"].toDouble(), 33.0);
        await(m_store->deleteMilestone(extra));
        QCOMPARE(milestoneIds(goal).size(), 2);

        // A numeric goal's value is not touched by its milestones.
        const QString numeric = newGoal(QStringLiteral("Numeric"), 10);
        const QString step = await(m_store->addMilestone(numeric, QStringLiteral("Step")));
        await(m_store->toggleMilestone(step));
        QCOMPARE(stored(numeric)[u"current_value"].toDouble(), 0.0);
    }

    // A refused statement leaves nothing of a create or a toggle behind.
    void createAndToggleAreAllOrNothing()
    {
        m_fx->exec(QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON goal_milestones "
                                  "WHEN NEW.title = 'Second' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 newGoal(QStringLiteral("Half"), 0, GoalType::Milestone,
                                         {QStringLiteral("First"), QStringLiteral("Second")}));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM goals")).toInt(), 0);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM goal_milestones")).toInt(), 0);

        const QString goal =
            newGoal(QStringLiteral("Whole"), 0, GoalType::Milestone, {QStringLiteral("Only")});
        m_fx->exec(QStringLiteral("CREATE TRIGGER refuse_status BEFORE UPDATE OF status ON goals "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(m_store->toggleMilestone(milestoneIds(goal).first())));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT completed FROM goal_milestones")).toInt(), 0);
        QCOMPARE(stored(goal)[u"current_value"].toDouble(), 0.0);
    }

    void health_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");

        const QDate june(2026, 6, 1);
        const QDate july31(2026, 7, 31);
        QTest::newRow("completed wins") << 10.0 << june << QDate(2026, 6, 2) << "completed"
                                        << "Completed";
        QTest::newRow("overdue at 95 %") << 95.0 << june << QDate(2026, 6, 30) << "active"
                                         << "Overdue";
        QTest::newRow("behind at 30 % halfway") << 30.0 << june << july31 << "active"
                                                << "Behind";
        QTest::newRow("on track at 36 % halfway") << 36.0 << june << july31 << "active"
                                                  << "On Track";
        // Created on 1 June: halfway through its span, as the statistics see it.
        QTest::newRow("no start date: from the creation") << 30.0 << QDate() << july31 << "active"
                                                          << "Behind";
        QTest::newRow("no dates") << 0.0 << QDate() << QDate() << "active"
                                  << "On Track";
        QTest::newRow("reversed span") << 0.0 << july31 << QDate(2026, 7, 2) << "active"
                                       << "On Track";
    }

    void health()
    {
        QFETCH(double, current);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, status);
        Goal goal = numericGoal(current, 100, start, end);
        goal.status = status;
        QTEST(goalHealth(goal, kNow).label, "label");
    }

    // One rule with the cards: 0.7 of the expected share; milestone goals by
    // their milestones; without a start date from the creation time.
    void statistics()
    {
        const auto add = [this](const QString &title, double current, const QString &start,
                                const QString &created) {
            const QString id = newGoal(title, 100);
            m_fx->exec(QStringLiteral(
                           "UPDATE goals SET current_value = $1, start_date = $2, end_date = '2026-07-31', "
                           "created_at = $3 WHERE id = $4"),
                       sqlValues(current, start.isEmpty() ? QVariant() : QVariant(start), created, id));
            return id;
        };
        add(QStringLiteral("30 % halfway"), 30, QStringLiteral("2026-06-01"),
            QStringLiteral("2026-01-01 00:00:00"));
        add(QStringLiteral("38 % halfway"), 38, QStringLiteral("2026-06-01"),
            QStringLiteral("2026-01-01 00:00:00"));
        add(QStringLiteral("45 % halfway"), 45, QStringLiteral("2026-06-01"),
            QStringLiteral("2026-01-01 00:00:00"));
        // Created on 1 June without a start date: halfway, 30 % is behind.
        add(QStringLiteral("created June"), 30, QString(), QStringLiteral("2026-06-01 00:00:00"));
        const QString milestones = newGoal(QStringLiteral("Milestones"), 0, GoalType::Milestone,
                                           {QStringLiteral("a"), QStringLiteral("b")});
        m_fx->exec(QStringLiteral(
                       "UPDATE goals SET start_date = '2026-06-01', end_date = '2026-07-31' WHERE id = $1"),
                   sqlValues(milestones));
        await(m_store->toggleMilestone(milestoneIds(milestones).first())); // 50 % halfway: on track
        const QString done = newGoal(QStringLiteral("Done"), 10);
        await(m_store->logGoalProgress(done, 10));
        newGoal(QStringLiteral("No end"), 100);

        const GoalStats stats = await(m_store->getGoalStats(m_fx->userId, kNow));
        QCOMPARE(stats.total, 7);
        QCOMPARE(stats.active, 6);
        QCOMPARE(stats.completed, 1);
        QCOMPARE(stats.onTrack, 4); // 38 %, 45 %, milestones at 50 %, no end date
        QCOMPARE(stats.behind, 2);  // 30 % and the June one
        QCOMPARE(stats.completionRate, 14);
        QCOMPARE(stats.byCategory.size(), 1);
        QCOMPARE(stats.byCategory.first().count, 7);
        QCOMPARE(stats.byCategory.first().done, 1);

        // Every card says what the breakdown counted it as.
        const QList<Goal> goals = await(m_store->listGoals(m_fx->userId));
        const auto titled = [&](QLatin1String title) {
            const auto found = std::find_if(goals.begin(), goals.end(),
                                            [&](const Goal &goal) { return goal.title == title; });
            return found == goals.end() ? std::optional<Goal>() : std::optional<Goal>(*found);
        };
        const auto halfway = titled(QLatin1String("38 % halfway"));
        const auto milestoneGoal = titled(QLatin1String("Milestones"));
        QVERIFY(halfway && milestoneGoal);
        QCOMPARE(goalHealth(*halfway, kNow).health, Health::OnTrack);
        QCOMPARE(goalProgress(*milestoneGoal), 50);
        for (const Goal &goal : goals) {
            if (goal.status == QLatin1String("active"))
                QCOMPARE(goalHealth(goal, kNow).health == Health::OnTrack, countsAsOnTrack(goal, kNow));
        }
    }

    void chartGeometry()
    {
        const QList<QPointF> points = chartPoints({-10, 0, 30});
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0], QPointF(5, 75));
        QCOMPARE(points[1], QPointF(150, 75 - 10.0 / 40 * 65));
        QCOMPARE(points[2], QPointF(295, 10));
        QCOMPARE(chartPoints({0.5}).first(), QPointF(150, 75 - 0.5 * 65)); // low 0, high 1
        QCOMPARE(chartPoints({1, 1}).at(1).y(), 10.0);
        QCOMPARE(parseNumber(QStringLiteral(" 12.5 ")), std::optional<double>(12.5));
        QCOMPARE(parseNumber(QStringLiteral("abc")), std::nullopt);
    }

    void controllerSavesForms()
    {
        GoalsController controller(m_fx->db(), m_fx->userId);
        GoalForm form;
        form.title = QStringLiteral("  Read 12 books ");
        form.goalType = GoalType::Milestone;
        form.target = QStringLiteral("12");
        form.unit = QStringLiteral("books");
        form.milestones = {QStringLiteral(" First "), QStringLiteral("   ")};
        QVERIFY(await(controller.save(QString(), form)));
        const QJsonObject row = m_fx->rows(QStringLiteral("SELECT * FROM goals")).first().toObject();
        QCOMPARE(row[u"title"].toString(), QStringLiteral("Read 12 books"));
        QCOMPARE(row[u"target_value"].toDouble(), 0.0); // milestone goals have no target
        QCOMPARE(row[u"unit"].toString(), QString());
        QCOMPARE(row[u"category"].toString(), QStringLiteral("personal"));
        QCOMPARE(row[u"timeframe"].toString(), QStringLiteral("monthly"));
        QCOMPARE(row[u"color"].toString(), QStringLiteral("#6366f1"));
        QVERIFY(row[u"description"].isNull());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT title FROM goal_milestones")).toString(),
                 QStringLiteral("First"));
        QCOMPARE(controller.goals().size(), 1);

        form.title = QStringLiteral("   ");
        QVERIFY(!await(controller.save(QString(), form))); // blank titles are not saved
        form.title = QStringLiteral("Target");
        form.goalType = GoalType::Numeric;
        form.target = QStringLiteral("lots");
        QVERIFY(await(controller.save(QString(), form)));
        QCOMPARE(
            m_fx->scalar(QStringLiteral("SELECT target_value FROM goals WHERE title = 'Target'")).toDouble(),
            0.0);
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Pacific/Auckland");
    tzset();
    QCoreApplication app(argc, argv);
    TestGoalsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_goals_store.moc"

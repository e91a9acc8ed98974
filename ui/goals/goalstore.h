#pragma once

#include "db/partialupdate.h"
#include "goals/records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <optional>

namespace Db {
class Database;
}

namespace Goals {

// Which goals listGoals returns; each given field is one more condition.
struct GoalFilter
{
    std::optional<QString> status;
    std::optional<QString> projectId;
    std::optional<QString> timeframe;
    std::optional<QString> category;
};

// What a new goal is made of; absent values take these defaults.
struct NewGoal
{
    std::optional<QString> projectId;
    QString title;
    std::optional<QString> description;
    QString category = QStringLiteral("business");
    GoalType goalType = GoalType::Numeric;
    double targetValue = 0;
    QString unit;
    QString timeframe = QStringLiteral("yearly");
    QDate startDate; // invalid: none
    QDate endDate;   // invalid: none
    QString priority = QStringLiteral("medium");
    QString color = QStringLiteral("#3b82f6");
};

// The fields of a goal a partial update may change.
struct GoalPatch
{
    static constexpr const char *kTable = "goals";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> title;
    Db::SetNullable<QString> description;
    Db::Set<QString> category;
    Db::Set<QString> goalType; // "numeric" or "milestone" (see goalTypeText)
    Db::Set<double> targetValue;
    Db::Set<double> currentValue;
    Db::Set<QString> unit;
    Db::Set<QString> timeframe;
    Db::SetNullable<QDate> startDate;
    Db::SetNullable<QDate> endDate;
    Db::Set<QString> priority;
    Db::Set<QString> color;
    Db::Set<QString> status;
    Db::SetNullable<QString> projectId;
    Db::Set<int> sortOrder;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("title", title);
        update.set("description", description);
        update.set("category", category);
        update.set("goal_type", goalType);
        update.set("target_value", targetValue);
        update.set("current_value", currentValue);
        update.set("unit", unit);
        update.set("timeframe", timeframe);
        update.set("start_date", startDate);
        update.set("end_date", endDate);
        update.set("priority", priority);
        update.set("color", color);
        update.set("status", status);
        update.set("project_id", projectId);
        update.set("sort_order", sortOrder);
    }
};

// The user's goals, their milestones and their progress log. SQL only.
class GoalStore final
{
public:
    explicit GoalStore(Db::Database &db) : m_db(db) {}

    // By sort_order, then high/medium/other priority, newest first.
    QCoro::Task<QList<Goal>> listGoals(QString userId, GoalFilter filter = {});
    // Creates the goal and then one milestone per title, all or nothing;
    // returns the new id.
    QCoro::Task<QString> createGoal(QString userId, NewGoal goal, QStringList milestoneTitles = {});
    QCoro::Task<void> updateGoal(QString goalId, QString userId, GoalPatch patch);
    // Milestones and log go with it.
    QCoro::Task<void> deleteGoal(QString goalId, QString userId);
    // Stores `ids` order as their sort_order (0, 1, ...), all or nothing.
    QCoro::Task<void> storeOrder(QString userId, QStringList ids);

    // Logs a value and makes it the goal's current one; a numeric goal with a
    // positive target is completed once the value reaches it (and never
    // reopened by a lower value).
    QCoro::Task<void> logGoalProgress(QString goalId, double value,
                                      std::optional<QString> note = std::nullopt);
    // The newest 50 entries, newest first.
    QCoro::Task<QList<GoalProgressEntry>> listGoalProgress(QString goalId);

    QCoro::Task<QList<GoalMilestone>> listMilestones(QString goalId);
    // Returns the new milestone's id. The goal's value and status stay.
    QCoro::Task<QString> addMilestone(QString goalId, QString title);
    // Flips a milestone; a milestone goal then takes the share of done
    // milestones as its value and is completed when all are done, reopened
    // otherwise. All in one transaction.
    QCoro::Task<void> toggleMilestone(QString milestoneId);
    QCoro::Task<void> deleteMilestone(QString milestoneId);

    // Counts, on-track and behind (measured at `now`), rate and categories.
    QCoro::Task<GoalStats> getGoalStats(QString userId, QDateTime now);

private:
    Db::Database &m_db;
};

} // namespace Goals

/*
 * Plain value records for the goals screen: Goal with its milestones and progress entries, the
 * per-category counts, and the GoalStats summary that gathers those counts in byCategory. Each
 * row-backed record builds itself from a Db::Row through its static fromRow and lists its column
 * names in kColumns; GoalStats has neither. Goal mixes stored columns with four values joined in
 * by the list query, and its progress field is the one member with no column name. Every field
 * starts at the default shown, so a fresh Goal is an active, medium-priority, yearly business
 * goal.
 */
#pragma once

#include "db/row.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Goals {

// A number to reach, or a list of milestones to tick off.
enum class GoalType { Numeric, Milestone };
QString goalTypeText(GoalType type);
// Anything but "milestone" reads as numeric (the column's default).
GoalType goalTypeFromText(const QString &text);

struct Goal
{
    QString id;
    QString userId;
    std::optional<QString> projectId;
    QString title;
    std::optional<QString> description;
    QString category = QStringLiteral("business");
    GoalType goalType = GoalType::Numeric;
    double targetValue = 0;  // 0 for milestone goals
    double currentValue = 0; // milestone goals: percent of milestones done
    QString unit;
    QString timeframe = QStringLiteral("yearly");
    QDate startDate; // invalid when not set
    QDate endDate;   // invalid when not set
    QString priority = QStringLiteral("medium");
    QString color = QStringLiteral("#3b82f6");
    QString status = QStringLiteral("active"); // "active", "completed", ...
    int sortOrder = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    // From the list query.
    std::optional<QString> projectName;
    std::optional<QString> projectColor;
    // Counts of the goal's milestones and of those ticked off, both 0 when it has none; progress,
    // below, follows its own formula: current 30 of target 40 gives 75, and 50 of 40 is held at
    // 100.
    int milestoneCount = 0;
    int milestoneCompleted = 0;
    // min(100, round(current ÷ target × 100)), 0 when the target is 0: the
    // numeric share only (0 for milestone goals).
    int progress = 0;

    // Only the exact lower-case text "completed" counts; any other status, including a different
    // case, reads as not completed.
    bool isCompleted() const { return status == QLatin1String("completed"); }

    // Twenty-three names: the nineteen stored columns in field order, then the four filled by the
    // list query.
    static constexpr std::array kColumns{"id",
                                         "user_id",
                                         "project_id",
                                         "title",
                                         "description",
                                         "category",
                                         "goal_type",
                                         "target_value",
                                         "current_value",
                                         "unit",
                                         "timeframe",
                                         "start_date",
                                         "end_date",
                                         "priority",
                                         "color",
                                         "status",
                                         "sort_order",
                                         "created_at",
                                         "updated_at",
                                         "project_name",
                                         "project_color",
                                         "milestone_count",
                                         "milestone_completed"};
    static Goal fromRow(const Db::Row &row);
};

struct GoalMilestone
{
    QString id;
    QString goalId;
    QString title;
    bool completed = false;
    int sortOrder = 0;
    QDate dueDate; // never stored: invalid
    QDateTime createdAt;

    // Seven names, one per field in field order.
    static constexpr std::array kColumns{"id",         "goal_id",  "title",     "completed",
                                         "sort_order", "due_date", "created_at"};
    static GoalMilestone fromRow(const Db::Row &row);
};

struct GoalProgressEntry
{
    QString id;
    QString goalId;
    double value = 0;
    std::optional<QString> note;
    QDateTime createdAt;

    static constexpr std::array kColumns{"id", "goal_id", "value", "note", "created_at"};
    static GoalProgressEntry fromRow(const Db::Row &row);
};

// One row of the statistics' per-category count.
struct CategoryCount
{
    QString category;
    int count = 0;
    int done = 0;

    static constexpr std::array kColumns{"category", "count", "done"};
    static CategoryCount fromRow(const Db::Row &row);
};

struct GoalStats
{
    int total = 0;
    int active = 0;
    int completed = 0;
    int onTrack = 0;
    int behind = 0;
    // A whole percent rather than a fraction, so 75 and not 0.75.
    int completionRate = 0; // percent
    QList<CategoryCount> byCategory;
};

} // namespace Goals

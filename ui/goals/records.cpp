/*
 * Turns database rows into goal, milestone, progress and category records by fixed column
 * positions. Empty text in several goal columns falls back to the field's default value, and a
 * goal's progress percentage is computed from its values.
 */
#include "goals/records.h"

#include <algorithm>
#include <cmath>

namespace Goals {

namespace {

// Empty text, whether stored empty or absent, yields the fallback.
QString textOr(const Db::Row &row, int column, const QString &fallback)
{
    const QString text = row.text(column);
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString goalTypeText(GoalType type)
{
    return type == GoalType::Milestone ? QStringLiteral("milestone") : QStringLiteral("numeric");
}

GoalType goalTypeFromText(const QString &text)
{
    // Any text other than "milestone", empty text included, gives a numeric goal.
    return text == QLatin1String("milestone") ? GoalType::Milestone : GoalType::Numeric;
}

// Columns 0 to 22 are read by position, so the query's select list must keep this order.
Goal Goal::fromRow(const Db::Row &row)
{
    Goal g;
    g.id = row.text(0);
    g.userId = row.text(1);
    g.projectId = row.optText(2);
    g.title = row.text(3);
    g.description = row.optText(4);
    // The fallback is the field's own default, which is used when the column is empty.
    g.category = textOr(row, 5, g.category);
    g.goalType = goalTypeFromText(row.text(6));
    g.targetValue = row.real(7);
    g.currentValue = row.real(8);
    g.unit = row.text(9);
    g.timeframe = textOr(row, 10, g.timeframe);
    g.startDate = row.date(11);
    g.endDate = row.date(12);
    g.priority = textOr(row, 13, g.priority);
    g.color = textOr(row, 14, g.color);
    g.status = textOr(row, 15, g.status);
    g.sortOrder = int(row.integer(16));
    g.createdAt = row.instant(17);
    g.updatedAt = row.instant(18);
    g.projectName = row.optText(19);
    g.projectColor = row.optText(20);
    g.milestoneCount = int(row.integer(21));
    g.milestoneCompleted = int(row.integer(22));
    // Progress is rounded half up and capped at 100: 45 of 60 gives 75, 130 of 100 gives 100. A
    // zero target leaves the default progress.
    if (g.targetValue != 0)
        g.progress = std::min(100, int(std::floor(g.currentValue / g.targetValue * 100.0 + 0.5)));
    return g;
}

GoalMilestone GoalMilestone::fromRow(const Db::Row &row)
{
    GoalMilestone m;
    m.id = row.text(0);
    m.goalId = row.text(1);
    m.title = row.text(2);
    m.completed = row.flag(3);
    m.sortOrder = int(row.integer(4));
    m.dueDate = row.date(5);
    m.createdAt = row.instant(6);
    return m;
}

GoalProgressEntry GoalProgressEntry::fromRow(const Db::Row &row)
{
    GoalProgressEntry e;
    e.id = row.text(0);
    e.goalId = row.text(1);
    e.value = row.real(2);
    e.note = row.optText(3);
    e.createdAt = row.instant(4);
    return e;
}

CategoryCount CategoryCount::fromRow(const Db::Row &row)
{
    return CategoryCount{row.text(0), int(row.integer(1)), int(row.integer(2))};
}

} // namespace Goals

#pragma once

#include "db/row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Habits {

// A plain check ticked per day, or an amount measured against a daily goal.
enum class HabitUnit { Check, Number };

// The stored text of a unit ("check", "number").
QString unitText(HabitUnit unit);
// Anything but "number" (a missing value included) reads as a check.
HabitUnit unitFromText(const QString &text);

struct Habit
{
    QString id;
    QString userId;
    QString name;
    std::optional<QString> description;
    QString frequency = QStringLiteral("daily"); // "daily", "weekly", "monthly" or what was stored
    QString color = QStringLiteral("#3b82f6");
    int targetCount = 1;
    HabitUnit unit = HabitUnit::Check;
    QString unitLabel;    // e.g. "steps"; empty when unset
    double goalValue = 0; // the daily goal of a measured habit; 0 when unset
    bool archived = false;
    int sortOrder = 0;
    QString createdAt;

    static constexpr std::array kColumns{"id",       "user_id",      "name",      "description", "frequency",
                                         "color",    "target_count", "unit",      "unit_label",  "goal_value",
                                         "archived", "sort_order",   "created_at"};
    static Habit fromRow(const Db::Row &row);
};

// One row of "SELECT completed_date ...": a day the habit was done.
struct CompletionDate
{
    QDate date;

    static constexpr std::array kColumns{"completed_date"};
    static CompletionDate fromRow(const Db::Row &row);
};

// One row of "SELECT id, value ...": a habit's completion on one day.
struct DayCompletion
{
    QString id;
    double value = 0;

    static constexpr std::array kColumns{"id", "value"};
    static DayCompletion fromRow(const Db::Row &row);
};

// A habit with what it did inside a range of days.
struct HabitStats
{
    Habit habit;
    QList<QDate> completions; // the completion dates inside the range, as stored
    int completionCount = 0;
    int currentStreak = 0;
    int bestStreak = 0;
    int completionRate = 0; // percent, rounded
};

// Whether a habit is done on a day, and with which value (0 for a plain check).
struct CompletionState
{
    bool completed = false;
    double value = 0;
    std::optional<DayCompletion> removed; // the completion a toggle deleted
};

// A habit due today with today's completion.
struct DueHabit
{
    Habit habit;
    bool completed = false;
    double value = 0; // 0 when not completed
};

} // namespace Habits

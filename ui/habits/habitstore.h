#pragma once

#include "db/partialupdate.h"
#include "habits/records.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <optional>

namespace Db {
class Database;
}

namespace Habits {

// What a new habit is made of; absent values take the table's defaults.
struct NewHabit
{
    QString name;
    std::optional<QString> description;
    QString frequency = QStringLiteral("daily");
    QString color = QStringLiteral("#3b82f6");
    int targetCount = 1;
    HabitUnit unit = HabitUnit::Check;
    QString unitLabel;
    double goalValue = 0;
};

// The fields of a habit a partial update may change.
struct HabitPatch
{
    static constexpr const char *kTable = "habits";
    static constexpr bool kHasUpdatedAt = false;

    Db::Set<QString> name;
    Db::SetNullable<QString> description;
    Db::Set<QString> frequency;
    Db::Set<QString> color;
    Db::Set<int> targetCount;
    Db::Set<QString> unit; // "check" or "number" (see unitText)
    Db::Set<QString> unitLabel;
    Db::Set<double> goalValue;
    Db::Set<bool> archived;
    Db::Set<int> sortOrder;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("name", name);
        update.set("description", description);
        update.set("frequency", frequency);
        update.set("color", color);
        update.set("target_count", targetCount);
        update.set("unit", unit);
        update.set("unit_label", unitLabel);
        update.set("goal_value", goalValue);
        update.set("archived", archived);
        update.set("sort_order", sortOrder);
    }
};

// The user's habits and their daily completions. SQL only. The dashboard
// uses listHabitsDueToday, listHabitCompletions and setHabitCompletion too.
class HabitStore final
{
public:
    explicit HabitStore(Db::Database &db) : m_db(db) {}

    // Habits that are not archived, by sort_order, older first on ties.
    QCoro::Task<QList<Habit>> listHabits(QString userId);
    // Returns the new habit's id.
    QCoro::Task<QString> createHabit(QString userId, NewHabit habit);
    QCoro::Task<void> updateHabit(QString habitId, QString userId, HabitPatch patch);
    // Its completions go with it.
    QCoro::Task<void> deleteHabit(QString habitId, QString userId);
    // Stores `ids` order as their sort_order (0, 1, ...), all or nothing.
    QCoro::Task<void> storeOrder(QString userId, QStringList ids);

    // Toggles or sets one day: without a value an existing completion is
    // removed (not completed, value 0); with a value an existing one takes
    // it; a missing one is added with the value (or 0) and is completed.
    // The removed completion comes back in the state, for an Undo.
    QCoro::Task<CompletionState> setHabitCompletion(QString habitId, QDate date,
                                                    std::optional<double> value = std::nullopt);
    // Puts a removed completion back (its id and value); when the day has
    // been completed again meanwhile, that completion takes the old value.
    QCoro::Task<void> restoreCompletion(QString habitId, QDate date, DayCompletion removed);
    // The value stored for that day, or nothing when the day is not completed.
    QCoro::Task<std::optional<double>> getHabitValue(QString habitId, QDate date);
    // getHabitValue for several habits on one day, read together; habits
    // without a completion that day are left out.
    QCoro::Task<QHash<QString, double>> getHabitValues(QStringList habitIds, QDate date);
    // The completed days from `from` to `to` inclusive.
    QCoro::Task<QList<QDate>> listHabitCompletions(QString habitId, QDate from, QDate to);
    // listHabitCompletions for several habits in one trip to the worker;
    // the lists come in the order of `habitIds`.
    QCoro::Task<QList<QList<QDate>>> listCompletionsOf(QStringList habitIds, QDate from, QDate to);

    // Each listed habit with its completions, streaks and rate in [from, to];
    // today (the clock's, when not given) anchors the current streak.
    QCoro::Task<QList<HabitStats>> getHabitStats(QString userId, QDate from, QDate to, QDate today = {});
    // The listed habits due today (the clock's, when not given): daily ones,
    // weekly ones on Mondays, monthly ones on the 1st; each with today's
    // completion.
    QCoro::Task<QList<DueHabit>> listHabitsDueToday(QString userId, QDate today = {});

private:
    Db::Database &m_db;
};

} // namespace Habits

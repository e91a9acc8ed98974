#include "habits/habitstore.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "db/database.h"
#include "habits/habitstats.h"

namespace Habits {

using Common::sqlValues;

namespace {

const QString kListHabits = QStringLiteral(
    "SELECT * FROM habits WHERE user_id = $1 AND archived = 0 ORDER BY sort_order, created_at");
const QString kListCompletions =
    QStringLiteral("SELECT completed_date FROM habit_completions WHERE habit_id = $1 "
                   "AND completed_date >= $2 AND completed_date <= $3");
const QString kValueOnDay =
    QStringLiteral("SELECT value FROM habit_completions WHERE habit_id = $1 AND completed_date = $2");

QList<QDate> datesOf(const QList<CompletionDate> &rows)
{
    QList<QDate> dates;
    dates.reserve(rows.size());
    for (const CompletionDate &row : rows)
        dates.append(row.date);
    return dates;
}

QDate orToday(const QDate &day)
{
    return day.isValid() ? day : Common::Clock::today();
}

// The owner check appended to a statement keyed by a habit's id only, so
// one account can never change another's habit by its id.
void scopeToUser(Db::UpdateStatement &statement, const QString &userId)
{
    statement.values.append(userId);
    statement.sql += QStringLiteral(" AND user_id = $%1").arg(statement.values.size());
}

} // namespace

QCoro::Task<QList<Habit>> HabitStore::listHabits(QString userId)
{
    co_return co_await m_db.select<Habit>(kListHabits, sqlValues(userId));
}

QCoro::Task<QString> HabitStore::createHabit(QString userId, NewHabit habit)
{
    const QString id = Db::newId();
    const QVariant description = habit.description ? QVariant(*habit.description) : QVariant();
    const Db::Params values =
        sqlValues(id, userId, habit.name, description, habit.frequency, habit.color, habit.targetCount,
                  unitText(habit.unit), habit.unitLabel, habit.goalValue);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO habits (id, user_id, name, description, frequency, color, "
                       "target_count, unit, unit_label, goal_value) VALUES "
                       "($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)"),
        values);
    co_return id;
}

QCoro::Task<void> HabitStore::updateHabit(QString habitId, QString userId, HabitPatch patch)
{
    std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, habitId, QString());
    if (!statement)
        co_return;
    scopeToUser(*statement, userId);
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> HabitStore::deleteHabit(QString habitId, QString userId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM habits WHERE id = $1 AND user_id = $2"),
                          sqlValues(habitId, userId));
}

QCoro::Task<void> HabitStore::storeOrder(QString userId, QStringList ids)
{
    QList<Db::UpdateStatement> statements;
    for (qsizetype position = 0; position < ids.size(); ++position) {
        HabitPatch patch;
        patch.sortOrder = int(position);
        Db::UpdateStatement statement = *Db::buildUpdate(patch, ids[position], QString());
        scopeToUser(statement, userId);
        statements.append(statement);
    }
    co_await m_db.transaction([&](Db::Tx &tx) {
        for (const Db::UpdateStatement &statement : statements)
            tx.execute(statement.sql, statement.values);
    });
}

QCoro::Task<CompletionState> HabitStore::setHabitCompletion(QString habitId, QDate date,
                                                            std::optional<double> value)
{
    const Db::Params day = sqlValues(habitId, date);
    // Read and write in one transaction, so two quick toggles of the same day
    // cannot both insert.
    co_return co_await m_db.transaction([&](Db::Tx &tx) {
        const std::optional<DayCompletion> existing = tx.selectOne<DayCompletion>(
            QStringLiteral(
                "SELECT id, value FROM habit_completions WHERE habit_id = $1 AND completed_date = $2"),
            day);
        if (existing && !value) {
            tx.execute(QStringLiteral("DELETE FROM habit_completions WHERE id = $1"),
                       sqlValues(existing->id));
            return CompletionState{false, 0, existing};
        }
        if (existing) {
            tx.execute(QStringLiteral("UPDATE habit_completions SET value = $1 WHERE id = $2"),
                       sqlValues(*value, existing->id));
            return CompletionState{true, *value, std::nullopt};
        }
        const double stored = value.value_or(0);
        tx.execute(
            QStringLiteral("INSERT INTO habit_completions (id, habit_id, completed_date, value) VALUES "
                           "($1,$2,$3,$4)"),
            sqlValues(Db::newId(), habitId, date, stored));
        return CompletionState{true, stored, std::nullopt};
    });
}

QCoro::Task<void> HabitStore::restoreCompletion(QString habitId, QDate date, DayCompletion removed)
{
    // Clicked again meanwhile: the day has a completion, which takes the old value back.
    co_await m_db.execute(
        QStringLiteral(
            "INSERT INTO habit_completions (id, habit_id, completed_date, value) VALUES ($1,$2,$3,$4) "
            "ON CONFLICT DO UPDATE SET value = excluded.value"),
        sqlValues(removed.id, habitId, date, removed.value));
}

QCoro::Task<std::optional<double>> HabitStore::getHabitValue(QString habitId, QDate date)
{
    const QVariant value = co_await m_db.value(kValueOnDay, sqlValues(habitId, date));
    if (value.isNull())
        co_return std::nullopt;
    co_return value.toDouble();
}

QCoro::Task<QHash<QString, double>> HabitStore::getHabitValues(QStringList habitIds, QDate date)
{
    co_return co_await m_db.read([&](Db::Tx &tx) {
        QHash<QString, double> values;
        for (const QString &id : habitIds) {
            const QVariant value = tx.value(kValueOnDay, sqlValues(id, date));
            if (!value.isNull())
                values.insert(id, value.toDouble());
        }
        return values;
    });
}

QCoro::Task<QList<QDate>> HabitStore::listHabitCompletions(QString habitId, QDate from, QDate to)
{
    const QList<CompletionDate> rows =
        co_await m_db.select<CompletionDate>(kListCompletions, sqlValues(habitId, from, to));
    co_return datesOf(rows);
}

QCoro::Task<QList<QList<QDate>>> HabitStore::listCompletionsOf(QStringList habitIds, QDate from, QDate to)
{
    if (habitIds.isEmpty())
        co_return QList<QList<QDate>>();
    co_return co_await m_db.read([&](Db::Tx &tx) {
        QList<QList<QDate>> completions;
        completions.reserve(habitIds.size());
        for (const QString &habitId : habitIds)
            completions.append(
                datesOf(tx.select<CompletionDate>(kListCompletions, sqlValues(habitId, from, to))));
        return completions;
    });
}

QCoro::Task<QList<HabitStats>> HabitStore::getHabitStats(QString userId, QDate from, QDate to, QDate today)
{
    const QDate anchor = orToday(today);
    // The habit list and every habit's completions are read on one
    // connection in one trip to the worker, not one round trip per habit.
    co_return co_await m_db.read([&](Db::Tx &tx) {
        QList<HabitStats> stats;
        for (const Habit &habit : tx.select<Habit>(kListHabits, sqlValues(userId))) {
            const QList<QDate> done =
                datesOf(tx.select<CompletionDate>(kListCompletions, sqlValues(habit.id, from, to)));
            stats.append(statsFor(habit, done, from, to, anchor));
        }
        return stats;
    });
}

QCoro::Task<QList<DueHabit>> HabitStore::listHabitsDueToday(QString userId, QDate today)
{
    const QDate day = orToday(today);
    co_return co_await m_db.read([&](Db::Tx &tx) {
        QList<DueHabit> due;
        for (const Habit &habit : tx.select<Habit>(kListHabits, sqlValues(userId))) {
            if (!isDueOn(habit.frequency, day))
                continue;
            const std::optional<DayCompletion> completion = tx.selectOne<DayCompletion>(
                QStringLiteral(
                    "SELECT id, value FROM habit_completions WHERE habit_id = $1 AND completed_date = $2"),
                sqlValues(habit.id, day));
            due.append(DueHabit{habit, completion.has_value(), completion ? completion->value : 0.0});
        }
        return due;
    });
}

} // namespace Habits

#include "habits/habitscontroller.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/report.h"
#include "habits/habitstore.h"
#include "habits/uncheckundo.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcHabits, "quillnest.habits")

namespace Habits {

namespace {

using Guard = Common::ViewGuard<HabitsController>;

Common::Failure silently(const char *action)
{
    return Common::Failure{lcHabits(), QString::fromLatin1(action), QString()};
}

NewHabit newHabitFrom(const HabitForm &form)
{
    NewHabit habit;
    habit.name = form.name;
    if (!form.description.isEmpty())
        habit.description = form.description;
    habit.frequency = form.frequency;
    habit.color = form.color;
    habit.targetCount = 1;
    habit.unit = form.unit;
    habit.unitLabel = form.unitLabel;
    habit.goalValue = form.goalValue;
    return habit;
}

HabitPatch patchFrom(const HabitForm &form)
{
    HabitPatch patch;
    patch.name = form.name;
    patch.description =
        form.description.isEmpty() ? std::optional<QString>() : std::optional<QString>(form.description);
    patch.frequency = form.frequency;
    patch.color = form.color;
    patch.unit = unitText(form.unit);
    patch.unitLabel = form.unitLabel;
    patch.goalValue = form.goalValue;
    return patch;
}

// What is stored: trimmed texts, and the measuring fields only for measured habits.
HabitForm tidied(HabitForm form)
{
    form.name = form.name.trimmed();
    form.description = form.description.trimmed();
    if (form.unit == HabitUnit::Number) {
        form.unitLabel = form.unitLabel.trimmed();
    } else {
        form.unitLabel.clear();
        form.goalValue = 0;
    }
    return form;
}

QStringList measuredIds(const QList<HabitStats> &habits)
{
    QStringList ids;
    for (const HabitStats &habit : habits) {
        if (habit.habit.unit == HabitUnit::Number)
            ids.append(habit.habit.id);
    }
    return ids;
}

} // namespace

HabitsController::HabitsController(Db::Database &db, QString userId, Common::Toasts *toasts, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_toasts(toasts),
      m_today(Common::Clock::today())
{
    m_days = rangeDays(m_range, m_today);
}

void HabitsController::setRange(HabitRange range)
{
    if (range == m_range)
        return;
    m_range = range;
    m_days = rangeDays(m_range, m_today);
    reload();
}

QCoro::Task<void> HabitsController::reload()
{
    const Guard guard(this);
    const quint64 generation = ++m_generation;
    const QDate today = Common::Clock::today();
    const QList<QDate> days = rangeDays(m_range, today);
    HabitStore store(m_db);
    const auto stats = co_await Common::attempt(
        store.getHabitStats(m_userId, days.first(), days.last(), today), silently("loading habits"));
    if (!guard || generation != m_generation)
        co_return;
    if (!stats) {
        // A failed first load still ends the loading state, with no habits.
        if (!m_loaded) {
            m_loaded = true;
            Q_EMIT changed();
        }
        co_return;
    }
    const auto values = co_await Common::attempt(store.getHabitValues(measuredIds(*stats), today),
                                                 silently("loading habit values"));
    if (!guard || generation != m_generation)
        co_return;
    m_today = today;
    m_days = days;
    m_habits = *stats;
    if (values) {
        // A value still being typed and stored wins over the one just read.
        QHash<QString, double> merged = *values;
        for (auto it = m_pendingValues.cbegin(); it != m_pendingValues.cend(); ++it)
            merged.insert(it.key(), it.value());
        for (const QString &id : m_writingValues)
            merged.insert(id, m_values.value(id));
        m_values = merged;
    }
    m_loaded = true;
    Q_EMIT changed();
}

QCoro::Task<void> HabitsController::toggleToday(QString habitId)
{
    if (m_toggling.contains(habitId))
        co_return;
    const Guard guard(this);
    m_toggling.insert(habitId);
    Q_EMIT togglingChanged(habitId);
    co_await toggle(habitId, Common::Clock::today());
    if (!guard)
        co_return;
    m_toggling.remove(habitId);
    Q_EMIT togglingChanged(habitId);
}

QCoro::Task<void> HabitsController::toggleDay(QString habitId, QDate day)
{
    if (day > Common::Clock::today())
        co_return; // future days cannot be ticked
    co_await toggle(habitId, day);
}

QCoro::Task<void> HabitsController::toggle(QString habitId, QDate day)
{
    const Guard guard(this);
    HabitStore store(m_db);
    const std::optional<CompletionState> state =
        co_await Common::attempt(store.setHabitCompletion(habitId, day), silently("ticking habit"));
    if (!guard)
        co_return;
    if (state && state->removed)
        offerUndo(habitId, day, *state->removed);
    co_await reload();
}

void HabitsController::offerUndo(const QString &habitId, QDate day, const DayCompletion &removed)
{
    QString name;
    for (const HabitStats &stats : m_habits)
        if (stats.habit.id == habitId)
            name = stats.habit.name;
    const QPointer<HabitsController> self(this);
    offerUncheckUndo(m_toasts, m_db, name, habitId, day, removed, [self] {
        if (self)
            self->reload();
    });
}

QCoro::Task<void> HabitsController::setTodayValue(QString habitId, double value)
{
    m_values.insert(habitId, value);
    m_pendingValues.insert(habitId, value);
    if (m_writingValues.contains(habitId))
        co_return; // the running writer stores it next
    co_await writeValues(habitId);
}

QCoro::Task<void> HabitsController::writeValues(QString habitId)
{
    const Guard guard(this);
    m_writingValues.insert(habitId);
    HabitStore store(m_db);
    while (m_pendingValues.contains(habitId)) {
        const double value = m_pendingValues.take(habitId);
        co_await Common::attempt(store.setHabitCompletion(habitId, Common::Clock::today(), value),
                                 silently("storing habit value"));
        if (!guard)
            co_return;
    }
    m_writingValues.remove(habitId);
    co_await reload();
}

QCoro::Task<void> HabitsController::remove(QString habitId)
{
    const Guard guard(this);
    m_habits.removeIf([&habitId](const HabitStats &habit) { return habit.habit.id == habitId; });
    Q_EMIT changed();
    HabitStore store(m_db);
    co_await Common::attempt(store.deleteHabit(habitId, m_userId), silently("deleting habit"));
    if (guard)
        co_await reload();
}

QCoro::Task<void> HabitsController::move(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_habits.size() || to >= m_habits.size() || from == to)
        co_return;
    const Guard guard(this);
    m_habits.move(from, to);
    QStringList ids;
    for (qsizetype position = 0; position < m_habits.size(); ++position) {
        m_habits[position].habit.sortOrder = int(position);
        ids.append(m_habits[position].habit.id);
    }
    Q_EMIT changed();
    HabitStore store(m_db);
    const bool stored =
        co_await Common::attempt(store.storeOrder(m_userId, ids), silently("storing habit order"));
    // A refused order goes back to what is stored.
    if (guard && !stored)
        co_await reload();
}

QCoro::Task<bool> HabitsController::save(QString editedId, HabitForm form)
{
    const Guard guard(this);
    const HabitForm stored = tidied(form);
    HabitStore store(m_db);
    bool saved = false;
    if (editedId.isEmpty())
        saved = (co_await Common::attempt(store.createHabit(m_userId, newHabitFrom(stored)),
                                          silently("creating habit")))
                    .has_value();
    else
        saved = co_await Common::attempt(store.updateHabit(editedId, m_userId, patchFrom(stored)),
                                         silently("saving habit"));
    if (!guard)
        co_return saved;
    if (saved)
        co_await reload();
    co_return saved;
}

} // namespace Habits

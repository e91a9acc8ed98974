#pragma once

#include "habits/habitstats.h"
#include "habits/records.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

namespace Common {
class Toasts;
}
namespace Db {
class Database;
}

namespace Habits {

// What the habit dialog hands over, as typed.
struct HabitForm
{
    QString name;
    QString description;
    QString frequency = QStringLiteral("daily");
    QString color;
    HabitUnit unit = HabitUnit::Check;
    QString unitLabel;
    double goalValue = 0;
};

// The habit page's state and actions: the chosen range and its days, each
// habit's stats and today's measured values, and every change the user
// makes (ticks, measured values, order, create, edit, delete), each stored
// and followed by a reload. Failures are only logged: a failed load keeps
// what was shown, a failed change leaves things as they were.
class HabitsController final : public QObject
{
    Q_OBJECT
public:
    // `toasts` offers Undo when a click removes a logged value.
    HabitsController(Db::Database &db, QString userId, Common::Toasts *toasts = nullptr,
                     QObject *parent = nullptr);

    HabitRange range() const { return m_range; }
    const QList<QDate> &days() const { return m_days; }
    QDate today() const { return m_today; }
    const QList<HabitStats> &habits() const { return m_habits; }
    // Today's measured value of a habit; 0 when none.
    double todayValue(const QString &habitId) const { return m_values.value(habitId); }
    bool hasLoaded() const { return m_loaded; }
    // A tick of today is being stored for this habit.
    bool isToggling(const QString &habitId) const { return m_toggling.contains(habitId); }

    void setRange(HabitRange range);
    QCoro::Task<void> reload();
    // Ticks or unticks today (the check ring).
    QCoro::Task<void> toggleToday(QString habitId);
    // Ticks or unticks one day of the range (a date square).
    QCoro::Task<void> toggleDay(QString habitId, QDate day);
    // Stores today's measured value; quick successive values are written in
    // order, the last one winning.
    QCoro::Task<void> setTodayValue(QString habitId, double value);
    QCoro::Task<void> remove(QString habitId);
    // Moves the habit at `from` to `to` and stores every habit's position.
    QCoro::Task<void> move(int from, int to);
    // Creates (empty `editedId`) or edits a habit; true when stored.
    QCoro::Task<bool> save(QString editedId, HabitForm form);

Q_SIGNALS:
    // The habits, values or range changed; views redraw from the getters.
    void changed();
    // A habit's busy state for its check ring changed.
    void togglingChanged(const QString &habitId);

private:
    QCoro::Task<void> writeValues(QString habitId);
    QCoro::Task<void> toggle(QString habitId, QDate day);
    void offerUndo(const QString &habitId, QDate day, const DayCompletion &removed);

    Db::Database &m_db;
    QString m_userId;
    Common::Toasts *m_toasts;
    HabitRange m_range = HabitRange::ThisWeek;
    QList<QDate> m_days;
    QDate m_today;
    QList<HabitStats> m_habits;
    QHash<QString, double> m_values;
    QHash<QString, double> m_pendingValues;
    QSet<QString> m_writingValues;
    QSet<QString> m_toggling;
    quint64 m_generation = 0;
    bool m_loaded = false;
};

} // namespace Habits

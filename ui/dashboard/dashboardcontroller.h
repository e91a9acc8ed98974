#pragma once

#include "dashboard/records.h"
#include "habits/records.h"
#include "projects/records.h"
#include "time/records.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

namespace Common {
class Toasts;
}
namespace Db {
class Database;
}

namespace Dashboard {

// A habit due today with its streak as the dashboard shows it.
struct HabitToday
{
    Habits::DueHabit due;
    int streak = 0;
};

// The dashboard's data: the summary, the running timer, the projects for
// the timer's choice and today's habits, each loaded on its own. Failures
// are only logged; nothing here raises a toast.
class DashboardController final : public QObject
{
    Q_OBJECT
public:
    // `toasts` offers Undo when a click removes a habit's logged value.
    DashboardController(Db::Database &db, QString userId, Common::Toasts *toasts = nullptr,
                        QObject *parent = nullptr);

    const std::optional<DashboardSummary> &summary() const { return m_summary; }
    const std::optional<Time::ActiveTimer> &timer() const { return m_timer; }
    const QList<Projects::Project> &projects() const { return m_projects; }
    const QList<HabitToday> &habits() const { return m_habits; }

    QCoro::Task<void> loadSummary();
    QCoro::Task<void> loadTimer();
    QCoro::Task<void> loadProjects();
    QCoro::Task<void> loadHabits();
    void loadAll();

    QCoro::Task<void> startTimer(QString title, QString projectId);
    // Stops the timer and reloads the summary.
    QCoro::Task<void> stopTimer();
    // Toggles today's completion; the streak moves by one without a recount.
    QCoro::Task<void> toggleHabit(QString habitId);

Q_SIGNALS:
    void summaryChanged();
    void timerChanged();
    void projectsChanged();
    void habitsChanged();

private:
    void offerUndo(const QString &name, const QString &habitId, const Habits::DayCompletion &removed);
    Db::Database &m_db;
    QString m_userId;
    Common::Toasts *m_toasts;
    std::optional<DashboardSummary> m_summary;
    std::optional<Time::ActiveTimer> m_timer;
    QList<Projects::Project> m_projects;
    QList<HabitToday> m_habits;
};

} // namespace Dashboard

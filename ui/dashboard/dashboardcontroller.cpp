#include "dashboard/dashboardcontroller.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/report.h"
#include "dashboard/dashboardrules.h"
#include "dashboard/dashboardstore.h"
#include "habits/habitstore.h"
#include "habits/uncheckundo.h"
#include "projects/projectstore.h"
#include "time/timerstore.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcDashboard, "quillnest.dashboard")

namespace Dashboard {

namespace {

using namespace Qt::StringLiterals;

Common::Failure logged(const QString &action)
{
    return {lcDashboard(), action, QString()};
}

QStringList habitIdsOf(const QList<Habits::DueHabit> &habits)
{
    QStringList ids;
    for (const Habits::DueHabit &habit : habits)
        ids.append(habit.habit.id);
    return ids;
}

QList<HabitToday> withStreaks(const QList<Habits::DueHabit> &habits, const QList<QList<QDate>> &completions,
                              QDate today)
{
    QList<HabitToday> out;
    for (qsizetype i = 0; i < habits.size(); ++i)
        out.append(HabitToday{habits[i], streak(completions.value(i), today)});
    return out;
}

// Today's habits with the streak counted over the year up to today.
QCoro::Task<QList<HabitToday>> readHabits(Db::Database &db, QString userId, QDate today)
{
    Habits::HabitStore store(db);
    const QList<Habits::DueHabit> due = co_await store.listHabitsDueToday(userId, today);
    const QList<QList<QDate>> completions =
        co_await store.listCompletionsOf(habitIdsOf(due), today.addYears(-1), today);
    co_return withStreaks(due, completions, today);
}

QCoro::Task<void> stopAndFile(Db::Database &db, QString userId)
{
    Time::TimerStore store(db);
    co_await store.stopTimer(userId);
}

} // namespace

DashboardController::DashboardController(Db::Database &db, QString userId, Common::Toasts *toasts,
                                         QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_toasts(toasts)
{
}

void DashboardController::loadAll()
{
    loadSummary();
    loadTimer();
    loadProjects();
    loadHabits();
}

QCoro::Task<void> DashboardController::loadSummary()
{
    const Common::ViewGuard<DashboardController> guard(this);
    const QDate today = Common::Clock::today();
    // The local day's bounds as instants.
    const QDateTime dayStart(today, QTime(0, 0), QTimeZone::systemTimeZone());
    const QDateTime dayEnd(today.addDays(1), QTime(0, 0), QTimeZone::systemTimeZone());
    DashboardStore store(m_db);
    const std::optional<DashboardSummary> summary = co_await Common::attempt(
        store.loadSummary(m_userId, today, dayStart, dayEnd), logged(u"loading summary"_s));
    if (!guard)
        co_return;
    if (summary) {
        m_summary = *summary;
    } else {
        DashboardSummary failed;
        failed.failures.append(QStringLiteral("summary"));
        m_summary = failed;
    }
    Q_EMIT summaryChanged();
}

QCoro::Task<void> DashboardController::loadTimer()
{
    const Common::ViewGuard<DashboardController> guard(this);
    Time::TimerStore store(m_db);
    const std::optional<std::optional<Time::ActiveTimer>> timer =
        co_await Common::attempt(store.getActiveTimer(m_userId), logged(u"loading timer"_s));
    if (!guard || !timer)
        co_return;
    m_timer = *timer;
    Q_EMIT timerChanged();
}

QCoro::Task<void> DashboardController::loadProjects()
{
    const Common::ViewGuard<DashboardController> guard(this);
    Projects::ProjectStore store(m_db);
    const std::optional<QList<Projects::Project>> projects =
        co_await Common::attempt(store.listProjects(m_userId), logged(u"loading projects"_s));
    if (!guard || !projects)
        co_return;
    m_projects.clear();
    for (const Projects::Project &project : *projects) {
        if (!project.archived)
            m_projects.append(project);
    }
    std::sort(m_projects.begin(), m_projects.end(),
              [](const Projects::Project &a, const Projects::Project &b) {
                  return a.name.localeAwareCompare(b.name) < 0;
              });
    Q_EMIT projectsChanged();
}

QCoro::Task<void> DashboardController::loadHabits()
{
    const Common::ViewGuard<DashboardController> guard(this);
    const std::optional<QList<HabitToday>> habits = co_await Common::attempt(
        readHabits(m_db, m_userId, Common::Clock::today()), logged(u"loading habits"_s));
    if (!guard || !habits)
        co_return;
    m_habits = *habits;
    Q_EMIT habitsChanged();
}

QCoro::Task<void> DashboardController::startTimer(QString title, QString projectId)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        co_return;
    const Common::ViewGuard<DashboardController> guard(this);
    Time::TimerStore store(m_db);
    Time::TimerStart start;
    start.title = trimmed;
    start.projectId = projectId;
    const std::optional<Time::ActiveTimer> timer =
        co_await Common::attempt(store.startTimer(m_userId, start), logged(u"starting timer"_s));
    if (!guard || !timer)
        co_return;
    m_timer = *timer;
    Q_EMIT timerChanged();
}

QCoro::Task<void> DashboardController::stopTimer()
{
    const Common::ViewGuard<DashboardController> guard(this);
    if (!co_await Common::attempt(stopAndFile(m_db, m_userId), logged(u"stopping timer"_s)) || !guard)
        co_return;
    m_timer.reset();
    Q_EMIT timerChanged();
    co_await loadSummary();
}

QCoro::Task<void> DashboardController::toggleHabit(QString habitId)
{
    const Common::ViewGuard<DashboardController> guard(this);
    Habits::HabitStore store(m_db);
    const std::optional<Habits::CompletionState> state = co_await Common::attempt(
        store.setHabitCompletion(habitId, Common::Clock::today()), logged(u"toggling habit"_s));
    if (!guard || !state)
        co_return;
    for (HabitToday &habit : m_habits) {
        if (habit.due.habit.id != habitId)
            continue;
        const bool was = habit.due.completed;
        habit.due.completed = state->completed;
        habit.due.value = state->value;
        if (state->completed && !was)
            ++habit.streak;
        else if (!state->completed && was)
            habit.streak = qMax(0, habit.streak - 1);
        if (state->removed)
            offerUndo(habit.due.habit.name, habitId, *state->removed);
    }
    Q_EMIT habitsChanged();
}

void DashboardController::offerUndo(const QString &name, const QString &habitId,
                                    const Habits::DayCompletion &removed)
{
    const QPointer<DashboardController> self(this);
    Habits::offerUncheckUndo(m_toasts, m_db, name, habitId, Common::Clock::today(), removed, [self] {
        if (self)
            self->loadHabits();
    });
}

} // namespace Dashboard

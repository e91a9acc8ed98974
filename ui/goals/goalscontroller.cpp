#include "goals/goalscontroller.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/report.h"
#include "goals/goalstore.h"
#include "projects/projectstore.h"

#include <QLocale>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGoals, "quillnest.goals")

namespace Goals {

namespace {

using Guard = Common::ViewGuard<GoalsController>;

Common::Failure silently(const char *action)
{
    return Common::Failure{lcGoals(), QString::fromLatin1(action), QString()};
}

std::optional<QString> textOrNone(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The stored fields of a form: trimmed texts, target and unit only for numeric goals.
NewGoal newGoalFrom(const GoalForm &form)
{
    NewGoal goal;
    goal.title = form.title.trimmed();
    goal.description = textOrNone(form.description.trimmed());
    goal.goalType = form.goalType;
    goal.targetValue = form.goalType == GoalType::Numeric ? parseNumber(form.target).value_or(0) : 0;
    goal.unit = form.goalType == GoalType::Numeric ? form.unit.trimmed() : QString();
    goal.category = form.category;
    goal.timeframe = form.timeframe;
    goal.startDate = form.startDate;
    goal.endDate = form.endDate;
    goal.priority = form.priority;
    goal.projectId = textOrNone(form.projectId);
    goal.color = form.color;
    return goal;
}

GoalPatch patchFrom(const GoalForm &form)
{
    const NewGoal goal = newGoalFrom(form);
    GoalPatch patch;
    patch.title = goal.title;
    patch.description = goal.description;
    patch.goalType = goalTypeText(goal.goalType);
    patch.targetValue = goal.targetValue;
    patch.unit = goal.unit;
    patch.category = goal.category;
    patch.timeframe = goal.timeframe;
    patch.startDate = goal.startDate.isValid() ? std::optional<QDate>(goal.startDate) : std::nullopt;
    patch.endDate = goal.endDate.isValid() ? std::optional<QDate>(goal.endDate) : std::nullopt;
    patch.priority = goal.priority;
    patch.projectId = goal.projectId;
    patch.color = goal.color;
    return patch;
}

GoalFilter filterFor(const QString &status)
{
    GoalFilter filter;
    if (status != QLatin1String("all"))
        filter.status = status;
    return filter;
}

QList<ProjectChoice> activeProjects(const QList<Projects::Project> &projects)
{
    QList<ProjectChoice> choices;
    for (const Projects::Project &project : projects) {
        if (!project.archived)
            choices.append(ProjectChoice{project.id, project.name, project.color});
    }
    return choices;
}

QStringList titlesToCreate(const GoalForm &form)
{
    if (form.goalType != GoalType::Milestone)
        return {};
    QStringList titles;
    for (const QString &title : form.milestones) {
        if (!title.trimmed().isEmpty())
            titles.append(title.trimmed());
    }
    return titles;
}

} // namespace

std::optional<double> parseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = trimmed.toDouble(&ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

GoalsController::GoalsController(Db::Database &db, QString userId, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId))
{
}

void GoalsController::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    reload();
}

std::optional<Goal> GoalsController::goal(const QString &goalId) const
{
    for (const Goal &goal : m_goals) {
        if (goal.id == goalId)
            return goal;
    }
    return std::nullopt;
}

QCoro::Task<void> GoalsController::reload()
{
    const Guard guard(this);
    const quint64 generation = ++m_generation;
    GoalStore store(m_db);
    const auto goals =
        co_await Common::attempt(store.listGoals(m_userId, filterFor(m_filter)), silently("loading goals"));
    if (!guard)
        co_return;
    const auto stats = co_await Common::attempt(store.getGoalStats(m_userId, Common::Clock::now()),
                                                silently("loading goal statistics"));
    if (!guard || generation != m_generation)
        co_return;
    if (goals)
        m_goals = *goals;
    if (stats)
        m_stats = *stats;
    m_loaded = true;
    Q_EMIT changed();
}

QCoro::Task<void> GoalsController::reloadProjects()
{
    const Guard guard(this);
    Projects::ProjectStore store(m_db);
    const auto projects =
        co_await Common::attempt(store.listProjects(m_userId), silently("loading projects"));
    if (!guard || !projects)
        co_return;
    m_projects = activeProjects(*projects);
    Q_EMIT projectsChanged();
}

QCoro::Task<void> GoalsController::remove(QString goalId)
{
    const Guard guard(this);
    m_goals.removeIf([&goalId](const Goal &goal) { return goal.id == goalId; });
    Q_EMIT changed();
    GoalStore store(m_db);
    co_await Common::attempt(store.deleteGoal(goalId, m_userId), silently("deleting goal"));
    if (guard)
        co_await reload();
}

QCoro::Task<void> GoalsController::move(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_goals.size() || to >= m_goals.size() || from == to)
        co_return;
    const Guard guard(this);
    m_goals.move(from, to);
    QStringList ids;
    for (qsizetype position = 0; position < m_goals.size(); ++position) {
        m_goals[position].sortOrder = int(position);
        ids.append(m_goals[position].id);
    }
    Q_EMIT changed();
    GoalStore store(m_db);
    const bool stored =
        co_await Common::attempt(store.storeOrder(m_userId, ids), silently("storing goal order"));
    if (guard && !stored)
        co_await reload();
}

QCoro::Task<bool> GoalsController::save(QString editedId, GoalForm form)
{
    if (form.title.trimmed().isEmpty())
        co_return false;
    const Guard guard(this);
    GoalStore store(m_db);
    bool saved = false;
    if (editedId.isEmpty())
        saved = (co_await Common::attempt(store.createGoal(m_userId, newGoalFrom(form), titlesToCreate(form)),
                                          silently("creating goal")))
                    .has_value();
    else
        saved = co_await Common::attempt(store.updateGoal(editedId, m_userId, patchFrom(form)),
                                         silently("saving goal"));
    if (guard && saved)
        co_await reload();
    co_return saved;
}

QCoro::Task<bool> GoalsController::logProgress(QString goalId, double value, QString note)
{
    const Guard guard(this);
    GoalStore store(m_db);
    const bool stored = co_await Common::attempt(
        store.logGoalProgress(goalId, value, textOrNone(note.trimmed())), silently("logging goal progress"));
    if (guard && stored)
        co_await reload();
    co_return stored;
}

QCoro::Task<std::optional<GoalDetail>> GoalsController::loadDetail(QString goalId)
{
    GoalStore store(m_db);
    const auto milestones =
        co_await Common::attempt(store.listMilestones(goalId), silently("loading milestones"));
    const auto progress =
        co_await Common::attempt(store.listGoalProgress(goalId), silently("loading goal progress"));
    if (!milestones || !progress)
        co_return std::nullopt;
    co_return GoalDetail{*milestones, *progress};
}

QCoro::Task<bool> GoalsController::addMilestone(QString goalId, QString title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    const Guard guard(this);
    GoalStore store(m_db);
    const bool stored =
        (co_await Common::attempt(store.addMilestone(goalId, trimmed), silently("adding milestone")))
            .has_value();
    if (guard && stored)
        co_await reload();
    co_return stored;
}

QCoro::Task<bool> GoalsController::toggleMilestone(QString milestoneId)
{
    const Guard guard(this);
    GoalStore store(m_db);
    const bool stored =
        co_await Common::attempt(store.toggleMilestone(milestoneId), silently("ticking milestone"));
    if (guard && stored)
        co_await reload();
    co_return stored;
}

QCoro::Task<bool> GoalsController::deleteMilestone(QString milestoneId)
{
    const Guard guard(this);
    GoalStore store(m_db);
    const bool stored =
        co_await Common::attempt(store.deleteMilestone(milestoneId), silently("deleting milestone"));
    if (guard && stored)
        co_await reload();
    co_return stored;
}

} // namespace Goals

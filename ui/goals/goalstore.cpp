#include "goals/goalstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "goals/goalrules.h"

#include <cmath>

namespace Goals {

using Common::sqlValues;

namespace {

const QString kSelectGoals = QStringLiteral(
    "SELECT g.*, p.name as project_name, p.color as project_color, "
    "(SELECT COUNT(*) FROM goal_milestones WHERE goal_id = g.id) as milestone_count, "
    "(SELECT COUNT(*) FROM goal_milestones WHERE goal_id = g.id AND completed = 1) as milestone_completed "
    "FROM goals g LEFT JOIN projects p ON p.id = g.project_id WHERE g.user_id = $1");
const QString kOrderGoals = QStringLiteral(" ORDER BY g.sort_order, CASE g.priority WHEN 'high' THEN 0 WHEN "
                                           "'medium' THEN 1 ELSE 2 END, g.created_at DESC");
const QString kAddMilestone =
    QStringLiteral("INSERT INTO goal_milestones (id, goal_id, title, due_date) VALUES ($1,$2,$3,$4)");

struct ListStatement
{
    QString sql;
    Db::Params values;
};

// The list query with one numbered condition per given filter, in order.
ListStatement listStatement(const QString &userId, const GoalFilter &filter)
{
    ListStatement statement{kSelectGoals, sqlValues(userId)};
    const auto condition = [&statement](const char *column, const std::optional<QString> &value) {
        if (!value)
            return;
        statement.values.append(*value);
        statement.sql +=
            QStringLiteral(" AND %1 = $%2").arg(QLatin1String(column)).arg(statement.values.size());
    };
    condition("g.status", filter.status);
    condition("g.project_id", filter.projectId);
    condition("g.timeframe", filter.timeframe);
    condition("g.category", filter.category);
    statement.sql += kOrderGoals;
    return statement;
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

void scopeToUser(Db::UpdateStatement &statement, const QString &userId)
{
    statement.values.append(userId);
    statement.sql += QStringLiteral(" AND user_id = $%1").arg(statement.values.size());
}

int countOf(Db::Tx &tx, const QString &sql, const Db::Params &values)
{
    return tx.value(sql, values).toInt();
}

} // namespace

QCoro::Task<QList<Goal>> GoalStore::listGoals(QString userId, GoalFilter filter)
{
    const ListStatement statement = listStatement(userId, filter);
    co_return co_await m_db.select<Goal>(statement.sql, statement.values);
}

QCoro::Task<QString> GoalStore::createGoal(QString userId, NewGoal goal, QStringList milestoneTitles)
{
    const QString id = Db::newId();
    const QString now = Db::nowIso();
    const Db::Params values =
        sqlValues(id, userId, optionalText(goal.projectId), goal.title, optionalText(goal.description),
                  goal.category, goalTypeText(goal.goalType), goal.targetValue, goal.unit, goal.timeframe,
                  dateOrNull(goal.startDate), dateOrNull(goal.endDate), goal.priority, goal.color, now, now);
    // The goal and its first milestones are stored together or not at all.
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(QStringLiteral(
                       "INSERT INTO goals (id, user_id, project_id, title, description, category, goal_type, "
                       "target_value, unit, timeframe, start_date, end_date, priority, color, created_at, "
                       "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16)"),
                   values);
        for (const QString &title : milestoneTitles)
            tx.execute(kAddMilestone, sqlValues(Db::newId(), id, title, QVariant()));
    });
    co_return id;
}

QCoro::Task<void> GoalStore::updateGoal(QString goalId, QString userId, GoalPatch patch)
{
    std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, goalId, Db::nowIso());
    if (!statement)
        co_return;
    scopeToUser(*statement, userId);
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> GoalStore::deleteGoal(QString goalId, QString userId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM goals WHERE id = $1 AND user_id = $2"),
                          sqlValues(goalId, userId));
}

QCoro::Task<void> GoalStore::storeOrder(QString userId, QStringList ids)
{
    QList<Db::UpdateStatement> statements;
    const QString now = Db::nowIso();
    for (qsizetype position = 0; position < ids.size(); ++position) {
        GoalPatch patch;
        patch.sortOrder = int(position);
        Db::UpdateStatement statement = *Db::buildUpdate(patch, ids[position], now);
        scopeToUser(statement, userId);
        statements.append(statement);
    }
    co_await m_db.transaction([&](Db::Tx &tx) {
        for (const Db::UpdateStatement &statement : statements)
            tx.execute(statement.sql, statement.values);
    });
}

QCoro::Task<void> GoalStore::logGoalProgress(QString goalId, double value, std::optional<QString> note)
{
    const Db::Params entry = sqlValues(Db::newId(), goalId, value, optionalText(note));
    const Db::Params current = sqlValues(value, Db::nowIso(), goalId);
    const Db::Params goal = sqlValues(goalId);
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(
            QStringLiteral("INSERT INTO goal_progress_log (id, goal_id, value, note) VALUES ($1,$2,$3,$4)"),
            entry);
        tx.execute(QStringLiteral("UPDATE goals SET current_value = $1, updated_at = $2 WHERE id = $3"),
                   current);
        const std::optional<Db::Record> target = tx.selectOne<Db::Record>(
            QStringLiteral("SELECT target_value, goal_type FROM goals WHERE id = $1"), goal);
        if (!target)
            return;
        const double targetValue = (*target)[QStringLiteral("target_value")].toDouble();
        const bool numeric =
            goalTypeFromText((*target)[QStringLiteral("goal_type")].toString()) == GoalType::Numeric;
        if (numeric && targetValue > 0 && value >= targetValue)
            tx.execute(QStringLiteral("UPDATE goals SET status = 'completed' WHERE id = $1"), goal);
    });
}

QCoro::Task<QList<GoalProgressEntry>> GoalStore::listGoalProgress(QString goalId)
{
    co_return co_await m_db.select<GoalProgressEntry>(
        QStringLiteral(
            "SELECT * FROM goal_progress_log WHERE goal_id = $1 ORDER BY created_at DESC LIMIT 50"),
        sqlValues(goalId));
}

QCoro::Task<QList<GoalMilestone>> GoalStore::listMilestones(QString goalId)
{
    co_return co_await m_db.select<GoalMilestone>(
        QStringLiteral("SELECT * FROM goal_milestones WHERE goal_id = $1 ORDER BY sort_order"),
        sqlValues(goalId));
}

QCoro::Task<QString> GoalStore::addMilestone(QString goalId, QString title)
{
    const QString id = Db::newId();
    co_await m_db.execute(kAddMilestone, sqlValues(id, goalId, title, QVariant()));
    co_return id;
}

QCoro::Task<void> GoalStore::toggleMilestone(QString milestoneId)
{
    const Db::Params milestone = sqlValues(milestoneId);
    const QString now = Db::nowIso();
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(
            QStringLiteral("UPDATE goal_milestones SET completed = CASE WHEN completed = 1 THEN 0 ELSE 1 END "
                           "WHERE id = $1"),
            milestone);
        const QVariant goalId =
            tx.value(QStringLiteral("SELECT goal_id FROM goal_milestones WHERE id = $1"), milestone);
        if (goalId.isNull())
            return;
        const Db::Params goal = sqlValues(goalId.toString());
        const std::optional<Db::Record> counts = tx.selectOne<Db::Record>(
            QStringLiteral(
                "SELECT COUNT(*) as total, SUM(CASE WHEN completed = 1 THEN 1 ELSE 0 END) as done FROM "
                "goal_milestones WHERE goal_id = $1"),
            goal);
        const std::optional<Db::Record> kind = tx.selectOne<Db::Record>(
            QStringLiteral("SELECT goal_type, target_value FROM goals WHERE id = $1"), goal);
        const int total = counts ? (*counts)[QStringLiteral("total")].toInt() : 0;
        const int done = counts ? (*counts)[QStringLiteral("done")].toInt() : 0;
        if (!kind ||
            goalTypeFromText((*kind)[QStringLiteral("goal_type")].toString()) != GoalType::Milestone ||
            total == 0)
            return;
        const int percent = int(std::floor(double(done) / double(total) * 100.0 + 0.5));
        tx.execute(QStringLiteral("UPDATE goals SET current_value = $1, updated_at = $2 WHERE id = $3"),
                   sqlValues(percent, now, goalId.toString()));
        if (done == total)
            tx.execute(QStringLiteral("UPDATE goals SET status = 'completed' WHERE id = $1"), goal);
        else
            tx.execute(
                QStringLiteral("UPDATE goals SET status = 'active' WHERE id = $1 AND status = 'completed'"),
                goal);
    });
}

QCoro::Task<void> GoalStore::deleteMilestone(QString milestoneId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM goal_milestones WHERE id = $1"),
                          sqlValues(milestoneId));
}

QCoro::Task<GoalStats> GoalStore::getGoalStats(QString userId, QDateTime now)
{
    const Db::Params user = sqlValues(userId);
    GoalFilter activeOnly;
    activeOnly.status = QStringLiteral("active");
    const ListStatement active = listStatement(userId, activeOnly);
    co_return co_await m_db.read([&](Db::Tx &tx) {
        GoalStats stats;
        stats.total = countOf(tx, QStringLiteral("SELECT COUNT(*) as c FROM goals WHERE user_id = $1"), user);
        stats.active = countOf(
            tx, QStringLiteral("SELECT COUNT(*) as c FROM goals WHERE user_id = $1 AND status = 'active'"),
            user);
        stats.completed = countOf(
            tx, QStringLiteral("SELECT COUNT(*) as c FROM goals WHERE user_id = $1 AND status = 'completed'"),
            user);
        for (const Goal &goal : tx.select<Goal>(active.sql, active.values)) {
            if (countsAsOnTrack(goal, now))
                ++stats.onTrack;
        }
        stats.behind = stats.active - stats.onTrack;
        stats.completionRate =
            stats.total > 0 ? int(std::floor(double(stats.completed) / double(stats.total) * 100.0 + 0.5))
                            : 0;
        stats.byCategory = tx.select<CategoryCount>(
            QStringLiteral(
                "SELECT category, COUNT(*) as count, SUM(CASE WHEN status = 'completed' THEN 1 ELSE 0 END) "
                "as done FROM goals WHERE user_id = $1 GROUP BY category"),
            user);
        return stats;
    });
}

} // namespace Goals

#include "finance/planningstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "finance/ledgerstore.h"

namespace Finance {

using Common::sqlValues;

namespace {

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

QList<Budget> PlanningSql::listBudgets(Db::Tx &tx, const QString &userId, const QString &month)
{
    return tx.select<Budget>(
        QStringLiteral(
            "SELECT b.*, c.name as category_name, c.icon as category_icon, c.color as category_color, "
            "COALESCE((SELECT SUM(t.amount) FROM finance_transactions t WHERE t.category_id = "
            "b.category_id AND t.type = 'expense' AND t.date >= $2 AND t.date < $3 AND t.user_id = $1), 0) "
            "as "
            "spent FROM finance_budgets b LEFT JOIN finance_categories c ON c.id = b.category_id WHERE "
            "b.user_id = $1 AND b.month = $2 ORDER BY c.sort_order"),
        sqlValues(userId, month, prefixRange(month).before));
}

QList<SavingsGoal> PlanningSql::listSavingsGoals(Db::Tx &tx, const QString &userId)
{
    return tx.select<SavingsGoal>(
        QStringLiteral("SELECT * FROM finance_savings_goals WHERE user_id = $1 ORDER BY created_at DESC"),
        sqlValues(userId));
}

QCoro::Task<QList<Budget>> PlanningStore::listBudgets(QString userId, QString month)
{
    return m_db.read([userId, month](Db::Tx &tx) { return PlanningSql::listBudgets(tx, userId, month); });
}

QCoro::Task<QString> PlanningStore::setBudget(QString userId, QString categoryId, QString month,
                                              double amount, bool rollover)
{
    // The lookup and the write run together so two saves cannot both insert.
    return m_db.transaction([userId, categoryId, month, amount, rollover](Db::Tx &tx) {
        const QVariant existing = tx.value(
            QStringLiteral(
                "SELECT id FROM finance_budgets WHERE user_id = $1 AND category_id = $2 AND month = $3"),
            sqlValues(userId, categoryId, month));
        if (!existing.isNull()) {
            tx.execute(QStringLiteral("UPDATE finance_budgets SET amount = $1, rollover = $2 WHERE id = $3"),
                       sqlValues(amount, rollover ? 1 : 0, existing.toString()));
            return existing.toString();
        }
        const QString id = Db::newId();
        tx.execute(
            QStringLiteral("INSERT INTO finance_budgets (id, user_id, category_id, amount, month, rollover) "
                           "VALUES ($1,$2,$3,$4,$5,$6)"),
            sqlValues(id, userId, categoryId, amount, month, rollover ? 1 : 0));
        return id;
    });
}

QCoro::Task<void> PlanningStore::removeBudget(QString budgetId, QString userId)
{
    const Db::Params values = sqlValues(budgetId, userId);
    co_await m_db.execute(QStringLiteral("DELETE FROM finance_budgets WHERE id = $1 AND user_id = $2"),
                          values);
}

QCoro::Task<QList<SavingsGoal>> PlanningStore::listSavingsGoals(QString userId)
{
    return m_db.read([userId](Db::Tx &tx) { return PlanningSql::listSavingsGoals(tx, userId); });
}

QCoro::Task<QString> PlanningStore::createSavingsGoal(QString userId, NewSavingsGoal goal)
{
    const QString id = Db::newId();
    const QString now = Db::nowIso();
    const Db::Params values =
        sqlValues(id, userId, optionalText(goal.accountId), goal.name, goal.targetAmount,
                  goal.deadline.isValid() ? QVariant(goal.deadline.toString(Qt::ISODate)) : QVariant(),
                  goal.color.isEmpty() ? QStringLiteral("#22c55e") : goal.color,
                  goal.icon.isEmpty() ? QStringLiteral("piggy-bank") : goal.icon,
                  optionalText(goal.description), optionalText(goal.category), now, now);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO finance_savings_goals (id, user_id, account_id, name, "
                       "target_amount, deadline, color, icon, description, category, created_at, "
                       "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12)"),
        values);
    co_return id;
}

QCoro::Task<void> PlanningStore::updateSavingsGoal(QString goalId, QString userId, SavingsGoalPatch patch)
{
    return runOwnedUpdate(m_db, Db::buildUpdate(patch, goalId, Db::nowIso()), userId);
}

QCoro::Task<void> PlanningStore::deleteSavingsGoal(QString goalId, QString userId)
{
    const Db::Params values = sqlValues(goalId, userId);
    co_await m_db.execute(QStringLiteral("DELETE FROM finance_savings_goals WHERE id = $1 AND user_id = $2"),
                          values);
}

} // namespace Finance

#pragma once

#include "db/partialupdate.h"
#include "finance/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
class Tx;
} // namespace Db

namespace Finance {

struct NewSavingsGoal
{
    QString name;
    double targetAmount = 0;
    QDate deadline; // none when invalid
    QString color;  // "#22c55e" when empty
    QString icon;   // "piggy-bank" when empty
    std::optional<QString> description;
    std::optional<QString> category;
    std::optional<QString> accountId;
};

// The fields of a savings goal an update may change, in assignment order.
struct SavingsGoalPatch
{
    static constexpr const char *kTable = "finance_savings_goals";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> name;
    Db::Set<double> targetAmount;
    Db::Set<double> currentAmount;
    Db::SetNullable<QDate> deadline;
    Db::Set<QString> color;
    Db::Set<QString> icon;
    Db::Set<QString> status; // "active" or "completed"
    Db::SetNullable<QString> accountId;
    Db::SetNullable<QString> description;
    Db::SetNullable<QString> category;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("name", name);
        update.set("target_amount", targetAmount);
        update.set("current_amount", currentAmount);
        update.set("deadline", deadline);
        update.set("color", color);
        update.set("icon", icon);
        update.set("status", status);
        update.set("account_id", accountId);
        update.set("description", description);
        update.set("category", category);
    }
};

namespace PlanningSql {
QList<Budget> listBudgets(Db::Tx &tx, const QString &userId, const QString &month);
QList<SavingsGoal> listSavingsGoals(Db::Tx &tx, const QString &userId);
} // namespace PlanningSql

// Monthly budgets per category and savings goals.
class PlanningStore final
{
public:
    explicit PlanningStore(Db::Database &db) : m_db(db) {}

    QCoro::Task<QList<Budget>> listBudgets(QString userId, QString month);
    // Sets the one budget of a category and month (updating it when it exists); answers its id.
    QCoro::Task<QString> setBudget(QString userId, QString categoryId, QString month, double amount,
                                   bool rollover);
    // Removes one budget row (the category and its entries stay).
    QCoro::Task<void> removeBudget(QString budgetId, QString userId);

    QCoro::Task<QList<SavingsGoal>> listSavingsGoals(QString userId);
    QCoro::Task<QString> createSavingsGoal(QString userId, NewSavingsGoal goal);
    QCoro::Task<void> updateSavingsGoal(QString goalId, QString userId, SavingsGoalPatch patch);
    QCoro::Task<void> deleteSavingsGoal(QString goalId, QString userId);

private:
    Db::Database &m_db;
};

} // namespace Finance

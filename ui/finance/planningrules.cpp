#include "finance/planningrules.h"

#include "common/money.h"
#include "finance/financerules.h"

namespace Finance {

QColor budgetColor(int percentage)
{
    if (percentage >= 100)
        return QColor(QLatin1String(Palette::kExpense));
    if (percentage >= 80)
        return QColor(QLatin1String(Palette::kAmber));
    return QColor(QStringLiteral("#3b82f6"));
}

BudgetSummary summarizeBudgets(const QList<Budget> &budgets)
{
    BudgetSummary summary;
    for (const Budget &b : budgets) {
        summary.total += b.amount;
        summary.spent += b.spent;
        summary.exceeded += b.percentage >= 100 ? 1 : 0;
    }
    summary.remaining = qMax(0.0, summary.total - summary.spent);
    return summary;
}

QList<FinanceCategory> unbudgetedCategories(const QList<FinanceCategory> &categories,
                                            const QList<Budget> &budgets)
{
    QList<FinanceCategory> open;
    for (const FinanceCategory &c : mainCategories(categories, EntryType::Expense)) {
        const bool budgeted = std::any_of(budgets.begin(), budgets.end(),
                                          [&c](const Budget &b) { return b.categoryId == c.id; });
        if (!budgeted)
            open.append(c);
    }
    return open;
}

QList<SavingsGoal> goalsWithStatus(const QList<SavingsGoal> &goals, GoalStatus status)
{
    QList<SavingsGoal> kept;
    for (const SavingsGoal &g : goals)
        if (g.status == status)
            kept.append(g);
    return kept;
}

DeadlineLine deadlineLine(const SavingsGoal &goal, const QDateTime &now)
{
    const int days = daysUntilDue(goal.deadline, now);
    if (days <= 0)
        return {QStringLiteral("Deadline passed"), true};
    QString text = QString::number(days) + QStringLiteral(" days left");
    const double missing = goal.targetAmount - goal.currentAmount;
    if (missing > 0)
        text += QStringLiteral(" · ") + Common::formatMoney(missing / (days / 30.44)) +
                QStringLiteral("/month needed");
    return {text, false};
}

GoalBalance afterDeposit(const SavingsGoal &goal, double amount)
{
    GoalBalance balance;
    balance.current = qMax(0.0, goal.currentAmount + amount);
    balance.status = balance.current >= goal.targetAmount ? GoalStatus::Completed : GoalStatus::Active;
    return balance;
}

MonthComparison compareWithPreviousMonth(const QList<MonthTrendPoint> &trend, const QString &month)
{
    const QDate start = monthStart(month);
    const QString previous =
        start.isValid() ? start.addMonths(-1).toString(QStringLiteral("yyyy-MM")) : QString();
    const MonthTrendPoint *current = nullptr;
    const MonthTrendPoint *before = nullptr;
    for (const MonthTrendPoint &p : trend) {
        if (p.month == month)
            current = &p;
        if (p.month == previous)
            before = &p;
    }
    if (!current || !before)
        return {};
    return {current->income - before->income, current->expenses - before->expenses};
}

QString comparisonLine(double difference)
{
    const qint64 cents = Common::roundToCents(difference);
    if (cents == 0)
        return QString();
    return (cents > 0 ? QStringLiteral("+") : QString()) + Common::formatMoney(difference) +
           QStringLiteral(" vs. last month");
}

} // namespace Finance

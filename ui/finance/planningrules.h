#pragma once

#include "finance/records.h"

#include <QColor>
#include <QDateTime>

namespace Finance {

// A budget's colour by its percentage: red from 100, amber from 80, else blue.
QColor budgetColor(int percentage);

struct BudgetSummary
{
    double total = 0;     // sum of the month's limits
    double spent = 0;     // sum of their spending
    double remaining = 0; // max(0, total - spent)
    int exceeded = 0;     // budgets at 100 % or more
};
BudgetSummary summarizeBudgets(const QList<Budget> &budgets);

// The main expense categories without a budget in the loaded month, in list order.
QList<FinanceCategory> unbudgetedCategories(const QList<FinanceCategory> &categories,
                                            const QList<Budget> &budgets);

QList<SavingsGoal> goalsWithStatus(const QList<SavingsGoal> &goals, GoalStatus status);

// The deadline line of an active goal: "Deadline passed" when due today or
// earlier, else "N days left" and, while money is missing, " · €X/month needed"
// (the missing amount spread over the remaining days at 30.44 days a month).
struct DeadlineLine
{
    QString text;
    bool passed = false;
};
DeadlineLine deadlineLine(const SavingsGoal &goal, const QDateTime &now);

// A goal after a deposit (or a withdrawal, as a negative amount): never
// below 0, completed from the target on, active below it.
struct GoalBalance
{
    double current = 0;
    GoalStatus status = GoalStatus::Active;
};
GoalBalance afterDeposit(const SavingsGoal &goal, double amount);

// The selected month against the month before it, both taken from the
// shown trend; no difference when either lies outside it.
struct MonthComparison
{
    double income = 0;
    double expenses = 0;
};
MonthComparison compareWithPreviousMonth(const QList<MonthTrendPoint> &trend, const QString &month);
// "+€120.00 vs. last month" / "-€80.00 vs. last month"; empty for no difference.
QString comparisonLine(double difference);

} // namespace Finance

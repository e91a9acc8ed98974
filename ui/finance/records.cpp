#include "finance/records.h"

#include "common/money.h"

namespace Finance {

namespace {

QString textOr(const Db::Row &row, int column, const QString &fallback)
{
    const QString text = row.text(column);
    return text.isEmpty() ? fallback : text;
}

} // namespace

EntryType entryTypeFromText(const QString &text)
{
    if (text == QLatin1String("income"))
        return EntryType::Income;
    if (text == QLatin1String("transfer"))
        return EntryType::Transfer;
    return EntryType::Expense;
}

QString entryTypeText(EntryType type)
{
    switch (type) {
    case EntryType::Income:
        return QStringLiteral("income");
    case EntryType::Transfer:
        return QStringLiteral("transfer");
    case EntryType::Expense:
        break;
    }
    return QStringLiteral("expense");
}

int goalProgress(double current, double target)
{
    if (target == 0)
        return 0;
    return qMin(100, Common::roundPercent(current / target * 100));
}

int budgetPercentage(double spent, double amount)
{
    if (amount <= 0)
        return 0;
    return qMin(100, Common::roundPercent(spent / amount * 100));
}

FinanceCategory FinanceCategory::fromRow(const Db::Row &row)
{
    FinanceCategory c;
    c.id = row.text(0);
    c.userId = row.text(1);
    c.parentId = row.optText(2);
    c.name = row.text(3);
    c.type = entryTypeFromText(row.text(4));
    c.icon = textOr(row, 5, QStringLiteral("tag"));
    c.color = textOr(row, 6, QStringLiteral("#6366f1"));
    c.budgetAmount = row.real(7);
    c.sortOrder = int(row.integer(8));
    c.isDefault = row.flag(9);
    c.createdAt = row.instant(10);
    return c;
}

FinanceTransaction FinanceTransaction::fromRow(const Db::Row &row)
{
    FinanceTransaction t;
    t.id = row.text(0);
    t.userId = row.text(1);
    t.accountId = row.text(2);
    t.categoryId = row.optText(3);
    t.type = entryTypeFromText(row.text(4));
    t.amount = row.real(5);
    t.currency = textOr(row, 6, QStringLiteral("EUR"));
    t.description = row.text(7);
    t.notes = row.optText(8);
    t.date = row.date(9);
    t.categoryName = row.optText(10);
    t.categoryIcon = row.optText(11);
    t.categoryColor = row.optText(12);
    t.createdAt = row.instant(13);
    t.updatedAt = row.instant(14);
    return t;
}

CategoryTotal CategoryTotal::fromRow(const Db::Row &row)
{
    CategoryTotal c;
    c.id = row.text(0);
    c.name = row.text(1);
    c.icon = row.text(2);
    c.color = textOr(row, 3, QStringLiteral("#6366f1"));
    c.parentId = row.optText(4);
    c.total = row.real(5);
    return c;
}

RecurringEntry RecurringEntry::fromRow(const Db::Row &row)
{
    RecurringEntry r;
    r.id = row.text(0);
    r.userId = row.text(1);
    r.accountId = row.text(2);
    r.categoryId = row.optText(3);
    r.type = entryTypeFromText(row.text(4));
    r.amount = row.real(5);
    r.description = row.text(6);
    r.frequency = row.text(7);
    r.startDate = row.date(8);
    r.endDate = row.date(9);
    r.nextDue = row.date(10);
    r.provider = row.optText(11);
    r.contractEnd = row.date(12);
    r.cancellationPeriodDays = int(row.integer(13));
    r.active = row.isNull(14) || row.flag(14);
    r.categoryName = row.optText(15);
    r.categoryIcon = row.optText(16);
    r.categoryColor = row.optText(17);
    r.createdAt = row.instant(18);
    r.updatedAt = row.instant(19);
    return r;
}

Budget Budget::fromRow(const Db::Row &row)
{
    Budget b;
    b.id = row.text(0);
    b.userId = row.text(1);
    b.categoryId = row.text(2);
    b.amount = row.real(3);
    b.month = row.text(4);
    b.rollover = row.flag(5);
    b.spent = row.real(6);
    b.percentage = budgetPercentage(b.spent, b.amount);
    b.categoryName = row.optText(7);
    b.categoryIcon = row.optText(8);
    b.categoryColor = row.optText(9);
    return b;
}

SavingsGoal SavingsGoal::fromRow(const Db::Row &row)
{
    SavingsGoal g;
    g.id = row.text(0);
    g.userId = row.text(1);
    g.accountId = row.optText(2);
    g.name = row.text(3);
    g.targetAmount = row.real(4);
    g.currentAmount = row.real(5);
    g.deadline = row.date(6);
    g.color = textOr(row, 7, g.color);
    g.icon = textOr(row, 8, g.icon);
    g.status = row.text(9) == QLatin1String("completed") ? GoalStatus::Completed : GoalStatus::Active;
    g.description = row.optText(10);
    g.category = row.optText(11);
    g.progress = goalProgress(g.currentAmount, g.targetAmount);
    g.createdAt = row.instant(12);
    g.updatedAt = row.instant(13);
    return g;
}

} // namespace Finance

#include "finance/financerules.h"

#include "common/money.h"

#include <algorithm>
#include <cmath>

namespace Finance {

using namespace Qt::StringLiterals;

QDate monthStart(const QString &monthKey)
{
    return QDate::fromString(monthKey + u"-01"_s, Qt::ISODate);
}

QString formatMonthLabel(const QString &monthKey)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate start = monthStart(monthKey);
    if (!start.isValid())
        return monthKey;
    return QString::fromLatin1(names[start.month() - 1]) + QLatin1Char(' ') + QString::number(start.year());
}

SignedAmount signedAmount(EntryType type, double amount)
{
    const QString money = Common::formatMoney(amount);
    switch (type) {
    case EntryType::Income:
        return {u"+"_s + money, QColor(QLatin1String(Palette::kIncome))};
    case EntryType::Transfer:
        return {money, QColor(QLatin1String(Palette::kTransfer))};
    case EntryType::Expense:
        break;
    }
    return {u"-"_s + money, QColor(QLatin1String(Palette::kExpense))};
}

QColor withAlpha(const QString &color, int alpha)
{
    QColor tint(color);
    tint.setAlpha(alpha);
    return tint;
}

QList<FinanceTransaction> shownTransactions(const QList<FinanceTransaction> &loaded, TypeFilter type,
                                            const QString &search)
{
    QList<FinanceTransaction> shown;
    for (const FinanceTransaction &t : loaded) {
        if (type == TypeFilter::Income && t.type != EntryType::Income)
            continue;
        if (type == TypeFilter::Expense && t.type != EntryType::Expense)
            continue;
        if (!search.isEmpty() && !t.description.contains(search, Qt::CaseInsensitive) &&
            !(t.notes && t.notes->contains(search, Qt::CaseInsensitive)))
            continue;
        shown.append(t);
    }
    return shown;
}

QList<FinanceCategory> mainCategories(const QList<FinanceCategory> &all, std::optional<EntryType> type)
{
    QList<FinanceCategory> mains;
    for (const FinanceCategory &c : all)
        if (c.isMain() && (!type || c.type == *type))
            mains.append(c);
    return mains;
}

QList<FinanceCategory> subcategoriesOf(const QList<FinanceCategory> &all, const QString &parentId)
{
    QList<FinanceCategory> children;
    for (const FinanceCategory &c : all)
        if (c.parentId == parentId)
            children.append(c);
    return children;
}

const QList<std::pair<QString, QString>> &frequencies()
{
    static const QList<std::pair<QString, QString>> list = {
        {u"daily"_s, u"Daily"_s},         {u"weekly"_s, u"Weekly"_s}, {u"monthly"_s, u"Monthly"_s},
        {u"quarterly"_s, u"Quarterly"_s}, {u"yearly"_s, u"Yearly"_s},
    };
    return list;
}

QString frequencyLabel(const QString &frequency)
{
    for (const auto &[key, label] : frequencies())
        if (key == frequency)
            return label;
    return frequency;
}

double monthlyEquivalent(double amount, const QString &frequency)
{
    if (frequency == QLatin1String("yearly"))
        return amount / 12;
    if (frequency == QLatin1String("quarterly"))
        return amount / 3;
    if (frequency == QLatin1String("weekly"))
        return amount * 4.33;
    if (frequency == QLatin1String("daily"))
        return amount * 30.44;
    return amount;
}

double monthlyEquivalent(const RecurringEntry &entry)
{
    return monthlyEquivalent(entry.amount, entry.frequency);
}

int daysUntilDue(const QDate &due, const QDateTime &now)
{
    if (!due.isValid())
        return 999;
    const QDateTime start(due, QTime(0, 0), Qt::UTC);
    const double days = double(now.msecsTo(start)) / 86400000.0;
    const double up = std::ceil(days);
    return up == 0 ? 0 : int(up); // no "-0"
}

double monthlySubscriptionTotal(const QList<RecurringEntry> &entries)
{
    double total = 0;
    for (const RecurringEntry &e : entries)
        if (e.active && e.type == EntryType::Expense)
            total += monthlyEquivalent(e);
    return total;
}

namespace {

QList<RecurringEntry> activeByDueDate(const QList<RecurringEntry> &entries)
{
    QList<RecurringEntry> due;
    for (const RecurringEntry &e : entries)
        if (e.active && e.nextDue.isValid())
            due.append(e);
    std::stable_sort(due.begin(), due.end(),
                     [](const RecurringEntry &a, const RecurringEntry &b) { return a.nextDue < b.nextDue; });
    return due;
}

} // namespace

QList<RecurringEntry> upcomingBills(const QList<RecurringEntry> &entries, const QDateTime &now)
{
    QList<RecurringEntry> bills;
    for (const RecurringEntry &e : activeByDueDate(entries)) {
        const int days = daysUntilDue(e.nextDue, now);
        if (days >= 0 && days <= 7)
            bills.append(e);
        if (bills.size() == 4)
            break;
    }
    return bills;
}

QList<RecurringEntry> upcomingPayments(const QList<RecurringEntry> &entries)
{
    return activeByDueDate(entries).mid(0, 5);
}

QList<RecurringEntry> filteredRecurring(const QList<RecurringEntry> &entries, FrequencyFilter filter)
{
    QList<RecurringEntry> kept;
    for (const RecurringEntry &e : entries) {
        const QString &f = e.frequency;
        const bool monthly =
            f == QLatin1String("monthly") || f == QLatin1String("weekly") || f == QLatin1String("daily");
        const bool yearly = f == QLatin1String("yearly") || f == QLatin1String("quarterly");
        if (filter == FrequencyFilter::All || (filter == FrequencyFilter::Monthly && monthly) ||
            (filter == FrequencyFilter::Yearly && yearly))
            kept.append(e);
    }
    return kept;
}

} // namespace Finance

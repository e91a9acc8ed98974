#pragma once

#include "finance/records.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Finance {

// "Mar 2025" for the month key "2025-03"; the key itself when unreadable.
QString formatMonthLabel(const QString &monthKey);
// The first day of the month a key names (invalid when unreadable).
QDate monthStart(const QString &monthKey);

// Colours the module gives meanings to.
namespace Palette {
inline constexpr char kIncome[] = "#22c55e";
inline constexpr char kExpense[] = "#ef4444";
inline constexpr char kTransfer[] = "#3b82f6";
inline constexpr char kNoCategory[] = "#2563eb";
inline constexpr char kIncomeBar[] = "#3b82f6";
inline constexpr char kExpenseBar[] = "#60a5fa";
inline constexpr char kAmber[] = "#f59e0b";
} // namespace Palette

// An amount with the sign and colour of its type: "+€5.00" green for
// income, "-€5.00" red for an expense, "€5.00" blue for a transfer.
struct SignedAmount
{
    QString text;
    QColor color;
};
SignedAmount signedAmount(EntryType type, double amount);

// A colour with a two-digit hex alpha appended, as the tiles and pills tint it.
QColor withAlpha(const QString &color, int alpha);

enum class TypeFilter { All, Income, Expense };

// The loaded transactions the Transactions tab shows: of the chosen type,
// and containing `search` (case-insensitive) in the description or the notes.
QList<FinanceTransaction> shownTransactions(const QList<FinanceTransaction> &loaded, TypeFilter type,
                                            const QString &search);

// Main categories (no parent) of one type, or of any type when none is given, in list order.
QList<FinanceCategory> mainCategories(const QList<FinanceCategory> &all, std::optional<EntryType> type = {});
QList<FinanceCategory> subcategoriesOf(const QList<FinanceCategory> &all, const QString &parentId);

// --- Recurring entries ---

// "Monthly" for "monthly"; the raw value for an unknown frequency.
QString frequencyLabel(const QString &frequency);
// The frequencies in their order, with their labels.
const QList<std::pair<QString, QString>> &frequencies();

// The amount per month: yearly /12, quarterly /3, weekly ×4.33, daily ×30.44, else ×1.
double monthlyEquivalent(const RecurringEntry &entry);
double monthlyEquivalent(double amount, const QString &frequency);

// Whole days from `now` until 00:00 UTC of `due`, rounded up; 999 without a due date.
int daysUntilDue(const QDate &due, const QDateTime &now);

// Sum of the monthly equivalents of the active expense entries.
double monthlySubscriptionTotal(const QList<RecurringEntry> &entries);
// Active entries due within the next 7 days (0..7 days), earliest first, at most four.
QList<RecurringEntry> upcomingBills(const QList<RecurringEntry> &entries, const QDateTime &now);
// The first five active entries with a due date, earliest first, past ones included.
QList<RecurringEntry> upcomingPayments(const QList<RecurringEntry> &entries);

enum class FrequencyFilter { All, Monthly, Yearly };
QList<RecurringEntry> filteredRecurring(const QList<RecurringEntry> &entries, FrequencyFilter filter);

} // namespace Finance

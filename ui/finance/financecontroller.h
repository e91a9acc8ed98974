#pragma once

#include "finance/ledgerstore.h"
#include "finance/planningstore.h"
#include "finance/records.h"
#include "finance/recurringstore.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

namespace Db {
class Database;
}

Q_DECLARE_LOGGING_CATEGORY(lcFinance)

namespace Finance {

// Everything the finance tabs draw, replaced at once by each load.
struct FinanceData
{
    QList<FinanceCategory> categories;
    QList<FinanceTransaction> transactions; // newest first; 100 plus any "Show more" pages
    MonthStats stats;                       // of the selected month
    QList<MonthTrendPoint> trend;           // six months ending with the current month
    QList<RecurringEntry> recurring;
    QList<Budget> budgets;    // of the selected month
    QList<SavingsGoal> goals; // newest first
};

// What the transaction dialogs hand back.
struct TransactionForm
{
    EntryType type = EntryType::Expense;
    double amount = 0;
    QDate date;
    QString description;
    std::optional<QString> categoryId;
    QString notes;
};

struct RecurringForm
{
    EntryType type = EntryType::Expense;
    double amount = 0;
    QString frequency = QStringLiteral("monthly");
    QString description;
    std::optional<QString> categoryId;
    QDate startDate;
    QString provider;
    QDate contractEnd;
    std::optional<int> cancellationPeriodDays;
};

// The finance view's state and actions: the selected month, the loaded
// lists and every write. Each action ends by loading again; failures are
// written to the log (the finance views show no error toasts) and answered
// as false so a dialog can stay open with its values.
class FinanceController final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    FinanceController(Db::Database &db, QString userId, QObject *parent = nullptr);

    const FinanceData &data() const { return m_data; }
    bool hasLoaded() const { return m_loaded; }
    QString month() const { return monthKey(m_month); }
    QString monthLabel() const;
    void shiftMonth(int months);
    Db::Database &db() const { return m_db; }
    const QString &userId() const { return m_userId; }

    // Seeds the categories, then reads every list in one batch.
    QCoro::Task<void> reload();
    // Whether older transactions than the listed ones may exist.
    bool hasMoreTransactions() const { return m_hasMore; }
    QCoro::Task<void> loadMoreTransactions();

    QCoro::Task<bool> createTransaction(TransactionForm form);
    QCoro::Task<bool> updateTransaction(QString id, TransactionForm form);
    QCoro::Task<bool> deleteTransaction(QString id);
    QCoro::Task<bool> createCategory(NewCategory category);
    QCoro::Task<bool> deleteCategory(QString id);

    QCoro::Task<bool> createRecurring(RecurringForm form);
    QCoro::Task<bool> updateRecurring(QString id, RecurringForm form);
    QCoro::Task<bool> setRecurringActive(QString id, bool active);
    QCoro::Task<bool> deleteRecurring(QString id);

    QCoro::Task<bool> setBudget(QString categoryId, double amount, bool rollover);
    QCoro::Task<bool> removeBudget(QString budgetId);

    QCoro::Task<bool> createSavingsGoal(NewSavingsGoal goal);
    QCoro::Task<bool> editSavingsGoal(QString goalId, NewSavingsGoal goal);
    // Adds `amount` (a withdrawal subtracts it, never below 0) and sets the
    // status by the target.
    QCoro::Task<bool> moveSavings(SavingsGoal goal, double amount, bool withdraw);
    QCoro::Task<bool> deleteSavingsGoal(QString goalId);

    // The trend of the last `months` months for the statistics range; the
    // six-month trend of the load when `months` is 6. Empty on failure.
    QCoro::Task<QList<MonthTrendPoint>> trendFor(int months);

Q_SIGNALS:
    // After a load has replaced the lists (also after a failed first load).
    void loaded();
    void monthChanged();

private:
    QCoro::Task<bool> finish(QCoro::Task<void> write, QString action);

    Db::Database &m_db;
    QString m_userId;
    QDate m_month; // first day of the selected month
    FinanceData m_data;
    bool m_loaded = false;
    bool m_hasMore = false;
    int m_extraPages = 0; // "Show more" pages beyond the first
    quint64 m_loadSerial = 0;
};

} // namespace Finance

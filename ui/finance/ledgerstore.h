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

// The month key YYYY-MM of a day.
QString monthKey(const QDate &day);

// The texts that start with a non-empty prefix, as a half-open range
// (from <= text < before): unlike LIKE 'prefix%' it seeks on an index.
struct TextRange
{
    QString from;
    QString before;
};
TextRange prefixRange(const QString &prefix);

struct NewCategory
{
    QString name;
    EntryType type = EntryType::Expense;
    std::optional<QString> parentId;
    QString icon;  // "tag" when empty
    QString color; // "#6366f1" when empty
    double budgetAmount = 0;
};

struct TransactionFilter
{
    std::optional<QString> categoryId; // the category or any child of it
    std::optional<EntryType> type;
    QDate startDate; // inclusive; ignored when invalid
    QDate endDate;   // inclusive; ignored when invalid
    QString search;  // description or notes contain it; ignored when empty
    std::optional<int> limit;
    std::optional<int> offset;
};

struct NewTransaction
{
    EntryType type = EntryType::Expense;
    double amount = 0;
    QString description;
    QDate date;
    std::optional<QString> categoryId;
    std::optional<QString> notes;
    std::optional<QString> accountId; // the default account when none
    QString currency;                 // "EUR" when empty
};

// The fields of a transaction an edit may change, in the order they are assigned.
struct TransactionPatch
{
    static constexpr const char *kTable = "finance_transactions";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> accountId;
    Db::SetNullable<QString> categoryId;
    Db::Set<QString> type; // entryTypeText
    Db::Set<double> amount;
    Db::Set<QString> currency;
    Db::Set<QString> description;
    Db::SetNullable<QString> notes;
    Db::Set<QDate> date;
    Db::SetNullable<QString> transferAccountId;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("account_id", accountId);
        update.set("category_id", categoryId);
        update.set("type", type);
        update.set("amount", amount);
        update.set("currency", currency);
        update.set("description", description);
        update.set("notes", notes);
        update.set("date", date);
        update.set("transfer_account_id", transferAccountId);
    }
};

// The ledger's statements, run on one connection of the database worker.
// The store below awaits them one operation at a time; the finance view's
// load runs several of them in one visit to the worker.
namespace LedgerSql {
QString ensureDefaultAccount(Db::Tx &tx, const QString &userId);
// Inserts the default tree when the user has no category at all; call inside a transaction.
void seedFinanceCategories(Db::Tx &tx, const QString &userId);
QList<FinanceCategory> listFinanceCategories(Db::Tx &tx, const QString &userId);
QList<FinanceTransaction> listTransactions(Db::Tx &tx, const QString &userId,
                                           const TransactionFilter &filter);
MonthStats getMonthStats(Db::Tx &tx, const QString &userId, const QString &month);
// `months` points ending with the month of `today`, oldest first.
QList<MonthTrendPoint> getMonthlyTrend(Db::Tx &tx, const QString &userId, int months, const QDate &today);
} // namespace LedgerSql

// Accounts, categories, transactions and month figures of one user.
class LedgerStore final
{
public:
    explicit LedgerStore(Db::Database &db) : m_db(db) {}

    QCoro::Task<QString> ensureDefaultAccount(QString userId);
    QCoro::Task<void> seedFinanceCategories(QString userId);

    QCoro::Task<QList<FinanceCategory>> listFinanceCategories(QString userId);
    QCoro::Task<QString> createFinanceCategory(QString userId, NewCategory category);
    QCoro::Task<void> deleteFinanceCategory(QString categoryId, QString userId);

    QCoro::Task<QList<FinanceTransaction>> listTransactions(QString userId, TransactionFilter filter = {});
    QCoro::Task<QString> createTransaction(QString userId, NewTransaction transaction);
    QCoro::Task<void> updateTransaction(QString transactionId, QString userId, TransactionPatch patch);
    QCoro::Task<void> deleteTransaction(QString transactionId, QString userId);

    QCoro::Task<MonthStats> getMonthStats(QString userId, QString month);
    // Ends with the current calendar month (Common::Clock), not a selected one.
    QCoro::Task<QList<MonthTrendPoint>> getMonthlyTrend(QString userId, int months = 6);

private:
    Db::Database &m_db;
};

// Runs an update statement scoped to its owner (the patch's id is already bound).
QCoro::Task<void> runOwnedUpdate(Db::Database &db, std::optional<Db::UpdateStatement> statement,
                                 QString userId);

} // namespace Finance

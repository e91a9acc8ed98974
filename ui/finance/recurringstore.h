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

struct NewRecurring
{
    EntryType type = EntryType::Expense;
    double amount = 0;
    QString description;
    QString frequency = QStringLiteral("monthly");
    QDate startDate; // also the due date
    std::optional<QString> categoryId;
    QDate endDate; // none when invalid
    std::optional<QString> provider;
    QDate contractEnd; // none when invalid
    std::optional<int> cancellationPeriodDays;
};

// The fields of a recurring entry an edit may change, in assignment order.
struct RecurringPatch
{
    static constexpr const char *kTable = "finance_recurring";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> accountId;
    Db::SetNullable<QString> categoryId;
    Db::Set<QString> type; // entryTypeText
    Db::Set<double> amount;
    Db::Set<QString> description;
    Db::Set<QString> frequency;
    Db::Set<QDate> startDate;
    Db::SetNullable<QDate> endDate;
    Db::SetNullable<QDate> nextDue;
    Db::SetNullable<QString> provider;
    Db::SetNullable<QDate> contractEnd;
    Db::Set<int> cancellationPeriodDays;
    Db::Set<int> active; // 1 or 0

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("account_id", accountId);
        update.set("category_id", categoryId);
        update.set("type", type);
        update.set("amount", amount);
        update.set("description", description);
        update.set("frequency", frequency);
        update.set("start_date", startDate);
        update.set("end_date", endDate);
        update.set("next_due", nextDue);
        update.set("provider", provider);
        update.set("contract_end", contractEnd);
        update.set("cancellation_period_days", cancellationPeriodDays);
        update.set("active", active);
    }
};

namespace RecurringSql {
QList<RecurringEntry> listRecurring(Db::Tx &tx, const QString &userId);
}

// The register of regular income and expenses.
class RecurringStore final
{
public:
    explicit RecurringStore(Db::Database &db) : m_db(db) {}

    QCoro::Task<QList<RecurringEntry>> listRecurring(QString userId);
    QCoro::Task<QString> createRecurring(QString userId, NewRecurring entry);
    QCoro::Task<void> updateRecurring(QString entryId, QString userId, RecurringPatch patch);
    QCoro::Task<void> deleteRecurring(QString entryId, QString userId);

private:
    Db::Database &m_db;
};

} // namespace Finance

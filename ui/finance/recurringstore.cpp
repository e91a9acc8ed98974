#include "finance/recurringstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "finance/ledgerstore.h"

namespace Finance {

using Common::sqlValues;

namespace {

QVariant dayOrNull(const QDate &day)
{
    return day.isValid() ? QVariant(day.toString(Qt::ISODate)) : QVariant();
}

} // namespace

QList<RecurringEntry> RecurringSql::listRecurring(Db::Tx &tx, const QString &userId)
{
    return tx.select<RecurringEntry>(
        QStringLiteral(
            "SELECT r.*, c.name as category_name, c.icon as category_icon, c.color as category_color "
            "FROM finance_recurring r LEFT JOIN finance_categories c ON c.id = r.category_id WHERE "
            "r.user_id = $1 ORDER BY r.next_due"),
        sqlValues(userId));
}

QCoro::Task<QList<RecurringEntry>> RecurringStore::listRecurring(QString userId)
{
    return m_db.read([userId](Db::Tx &tx) { return RecurringSql::listRecurring(tx, userId); });
}

QCoro::Task<QString> RecurringStore::createRecurring(QString userId, NewRecurring entry)
{
    return m_db.transaction([userId, entry](Db::Tx &tx) {
        const QString accountId = LedgerSql::ensureDefaultAccount(tx, userId);
        const QString id = Db::newId();
        const QString now = Db::nowIso();
        const QString start = entry.startDate.toString(Qt::ISODate);
        tx.execute(
            QStringLiteral(
                "INSERT INTO finance_recurring (id, user_id, account_id, category_id, type, amount, "
                "description, frequency, start_date, end_date, next_due, provider, contract_end, "
                "cancellation_period_days, created_at, updated_at) VALUES "
                "($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16)"),
            sqlValues(id, userId, accountId, entry.categoryId ? QVariant(*entry.categoryId) : QVariant(),
                      entryTypeText(entry.type), entry.amount, entry.description, entry.frequency, start,
                      dayOrNull(entry.endDate), start,
                      entry.provider ? QVariant(*entry.provider) : QVariant(), dayOrNull(entry.contractEnd),
                      entry.cancellationPeriodDays.value_or(0), now, now));
        return id;
    });
}

QCoro::Task<void> RecurringStore::updateRecurring(QString entryId, QString userId, RecurringPatch patch)
{
    return runOwnedUpdate(m_db, Db::buildUpdate(patch, entryId, Db::nowIso()), userId);
}

QCoro::Task<void> RecurringStore::deleteRecurring(QString entryId, QString userId)
{
    const Db::Params values = sqlValues(entryId, userId);
    co_await m_db.execute(QStringLiteral("DELETE FROM finance_recurring WHERE id = $1 AND user_id = $2"),
                          values);
}

} // namespace Finance

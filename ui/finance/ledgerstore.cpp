#include "finance/ledgerstore.h"

#include "common/clock.h"
#include "common/money.h"
#include "common/sqlvalues.h"
#include "db/database.h"
#include "finance/defaultcategories.h"

namespace Finance {

using Common::sqlValues;

QString monthKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

TextRange prefixRange(const QString &prefix)
{
    // The least text above every text that starts with the prefix is the
    // prefix with its last character one higher ("2024-12" -> "2024-13").
    QString before = prefix;
    if (!before.isEmpty())
        before.back() = QChar(char16_t(before.back().unicode() + 1));
    return {prefix, before};
}

namespace {

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

double total(Db::Tx &tx, const QString &sql, const QString &userId, const QString &month)
{
    const TextRange range = prefixRange(month);
    return tx.value(sql, sqlValues(userId, range.from, range.before)).toDouble();
}

} // namespace

namespace LedgerSql {

QString ensureDefaultAccount(Db::Tx &tx, const QString &userId)
{
    const QVariant existing = tx.value(
        QStringLiteral("SELECT id FROM finance_accounts WHERE user_id = $1 ORDER BY sort_order LIMIT 1"),
        sqlValues(userId));
    if (!existing.isNull())
        return existing.toString();
    const QString id = Db::newId();
    tx.execute(
        QStringLiteral("INSERT INTO finance_accounts (id, user_id, name, type, currency, balance, color, "
                       "icon) VALUES ($1,$2,'Cash','checking','EUR',0,'#3b82f6','wallet')"),
        sqlValues(id, userId));
    return id;
}

void seedFinanceCategories(Db::Tx &tx, const QString &userId)
{
    const qint64 count =
        tx.value(QStringLiteral("SELECT COUNT(*) as c FROM finance_categories WHERE user_id = $1"),
                 sqlValues(userId))
            .toLongLong();
    if (count > 0)
        return;
    const QList<DefaultCategory> &tree = defaultCategories();
    for (qsizetype position = 0; position < tree.size(); ++position) {
        const DefaultCategory &main = tree.at(position);
        const QString mainId = Db::newId();
        tx.execute(QStringLiteral(
                       "INSERT INTO finance_categories (id, user_id, name, type, icon, color, sort_order, "
                       "is_default) VALUES ($1,$2,$3,$4,$5,$6,$7,1)"),
                   sqlValues(mainId, userId, main.name, main.type, main.icon, main.color, int(position)));
        for (qsizetype sub = 0; sub < main.subcategories.size(); ++sub) {
            const DefaultSubcategory &child = main.subcategories.at(sub);
            tx.execute(
                QStringLiteral("INSERT INTO finance_categories (id, user_id, parent_id, name, type, icon, "
                               "color, sort_order, is_default) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,1)"),
                sqlValues(Db::newId(), userId, mainId, child.name, main.type, child.icon, main.color,
                          int(sub)));
        }
    }
}

QList<FinanceCategory> listFinanceCategories(Db::Tx &tx, const QString &userId)
{
    return tx.select<FinanceCategory>(
        QStringLiteral("SELECT * FROM finance_categories WHERE user_id = $1 GROUP BY "
                       "name, COALESCE(parent_id, '') ORDER BY sort_order, name"),
        sqlValues(userId));
}

QList<FinanceTransaction> listTransactions(Db::Tx &tx, const QString &userId, const TransactionFilter &filter)
{
    QString sql =
        QStringLiteral("SELECT t.*, c.name as category_name, c.icon as category_icon, c.color as "
                       "category_color FROM finance_transactions t LEFT JOIN finance_categories c ON "
                       "c.id = t.category_id WHERE t.user_id = $1");
    Db::Params values = sqlValues(userId);
    const auto next = [&values](const QVariant &value) {
        values.append(value);
        return QStringLiteral("$%1").arg(values.size());
    };
    if (filter.categoryId) {
        const QString k = next(*filter.categoryId);
        sql +=
            QStringLiteral(" AND (t.category_id = %1 OR t.category_id IN (SELECT id FROM finance_categories "
                           "WHERE parent_id = %1))")
                .arg(k);
    }
    if (filter.type)
        sql += QStringLiteral(" AND t.type = ") + next(entryTypeText(*filter.type));
    if (filter.startDate.isValid())
        sql += QStringLiteral(" AND t.date >= ") + next(filter.startDate.toString(Qt::ISODate));
    if (filter.endDate.isValid())
        sql += QStringLiteral(" AND t.date <= ") + next(filter.endDate.toString(Qt::ISODate));
    if (!filter.search.isEmpty()) {
        const QString k = next(QLatin1Char('%') + filter.search + QLatin1Char('%'));
        sql += QStringLiteral(" AND (t.description LIKE %1 OR t.notes LIKE %1)").arg(k);
    }
    sql += QStringLiteral(" ORDER BY t.date DESC, t.created_at DESC");
    if (filter.limit)
        sql += QStringLiteral(" LIMIT ") + next(*filter.limit);
    if (filter.offset) {
        // SQLite takes OFFSET only after a LIMIT; -1 means no limit.
        if (!filter.limit)
            sql += QStringLiteral(" LIMIT -1");
        sql += QStringLiteral(" OFFSET ") + next(*filter.offset);
    }
    return tx.select<FinanceTransaction>(sql, values);
}

MonthStats getMonthStats(Db::Tx &tx, const QString &userId, const QString &month)
{
    MonthStats stats;
    const TextRange monthRange = prefixRange(month);
    stats.income =
        total(tx,
              QStringLiteral("SELECT COALESCE(SUM(amount), 0) as total FROM finance_transactions WHERE "
                             "user_id = $1 AND type = 'income' AND date >= $2 AND date < $3"),
              userId, month);
    stats.expenses =
        total(tx,
              QStringLiteral("SELECT COALESCE(SUM(amount), 0) as total FROM finance_transactions WHERE "
                             "user_id = $1 AND type = 'expense' AND date >= $2 AND date < $3"),
              userId, month);
    stats.byCategory = tx.select<CategoryTotal>(
        QStringLiteral(
            "SELECT c.id, c.name, c.icon, c.color, c.parent_id, COALESCE(SUM(t.amount), 0) as total "
            "FROM finance_categories c LEFT JOIN finance_transactions t ON t.category_id = c.id AND "
            "t.date >= $2 AND t.date < $3 AND t.user_id = $1 WHERE c.user_id = $1 AND c.type = 'expense' "
            "GROUP BY c.id HAVING total > 0 ORDER BY total DESC"),
        sqlValues(userId, monthRange.from, monthRange.before));
    stats.balance = stats.income - stats.expenses;
    stats.savingsRate =
        stats.income > 0 ? Common::roundPercent((stats.income - stats.expenses) / stats.income * 100) : 0;
    return stats;
}

QList<MonthTrendPoint> getMonthlyTrend(Db::Tx &tx, const QString &userId, int months, const QDate &today)
{
    QList<MonthTrendPoint> points;
    const QDate first(today.year(), today.month(), 1);
    for (int back = months - 1; back >= 0; --back) {
        MonthTrendPoint point;
        point.month = monthKey(first.addMonths(-back));
        point.income =
            total(tx,
                  QStringLiteral("SELECT COALESCE(SUM(amount),0) as t FROM finance_transactions WHERE "
                                 "user_id=$1 AND type='income' AND date >= $2 AND date < $3"),
                  userId, point.month);
        point.expenses =
            total(tx,
                  QStringLiteral("SELECT COALESCE(SUM(amount),0) as t FROM finance_transactions WHERE "
                                 "user_id=$1 AND type='expense' AND date >= $2 AND date < $3"),
                  userId, point.month);
        point.balance = point.income - point.expenses;
        points.append(point);
    }
    return points;
}

} // namespace LedgerSql

QCoro::Task<QString> LedgerStore::ensureDefaultAccount(QString userId)
{
    return m_db.transaction([userId](Db::Tx &tx) { return LedgerSql::ensureDefaultAccount(tx, userId); });
}

QCoro::Task<void> LedgerStore::seedFinanceCategories(QString userId)
{
    // All 43 rows or none: a seed cut short would never be completed, as
    // the next load sees categories and skips it.
    return m_db.transaction([userId](Db::Tx &tx) { LedgerSql::seedFinanceCategories(tx, userId); });
}

QCoro::Task<QList<FinanceCategory>> LedgerStore::listFinanceCategories(QString userId)
{
    return m_db.read([userId](Db::Tx &tx) { return LedgerSql::listFinanceCategories(tx, userId); });
}

QCoro::Task<QString> LedgerStore::createFinanceCategory(QString userId, NewCategory category)
{
    const QString id = Db::newId();
    const Db::Params values = sqlValues(
        id, userId, optionalText(category.parentId), category.name, entryTypeText(category.type),
        category.icon.isEmpty() ? QStringLiteral("tag") : category.icon,
        category.color.isEmpty() ? QStringLiteral("#6366f1") : category.color, category.budgetAmount);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO finance_categories (id, user_id, parent_id, name, type, icon, "
                       "color, budget_amount) VALUES ($1,$2,$3,$4,$5,$6,$7,$8)"),
        values);
    co_return id;
}

QCoro::Task<void> LedgerStore::deleteFinanceCategory(QString categoryId, QString userId)
{
    const Db::Params values = sqlValues(categoryId, userId);
    co_await m_db.execute(QStringLiteral("DELETE FROM finance_categories WHERE id = $1 AND user_id = $2"),
                          values);
}

QCoro::Task<QList<FinanceTransaction>> LedgerStore::listTransactions(QString userId, TransactionFilter filter)
{
    return m_db.read(
        [userId, filter](Db::Tx &tx) { return LedgerSql::listTransactions(tx, userId, filter); });
}

QCoro::Task<QString> LedgerStore::createTransaction(QString userId, NewTransaction transaction)
{
    // The account lookup (or the first "Cash" account) and the row go in together.
    return m_db.transaction([userId, transaction](Db::Tx &tx) {
        const QString accountId =
            transaction.accountId ? *transaction.accountId : LedgerSql::ensureDefaultAccount(tx, userId);
        const QString id = Db::newId();
        const QString now = Db::nowIso();
        tx.execute(
            QStringLiteral("INSERT INTO finance_transactions (id, user_id, account_id, category_id, type, "
                           "amount, currency, description, notes, date, created_at, updated_at) VALUES "
                           "($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12)"),
            sqlValues(id, userId, accountId, optionalText(transaction.categoryId),
                      entryTypeText(transaction.type), transaction.amount,
                      transaction.currency.isEmpty() ? QStringLiteral("EUR") : transaction.currency,
                      transaction.description, optionalText(transaction.notes),
                      transaction.date.toString(Qt::ISODate), now, now));
        return id;
    });
}

QCoro::Task<void> runOwnedUpdate(Db::Database &db, std::optional<Db::UpdateStatement> statement,
                                 QString userId)
{
    if (!statement)
        co_return;
    statement->values.append(userId);
    statement->sql += QStringLiteral(" AND user_id = $%1").arg(statement->values.size());
    co_await db.execute(statement->sql, statement->values);
}

QCoro::Task<void> LedgerStore::updateTransaction(QString transactionId, QString userId,
                                                 TransactionPatch patch)
{
    return runOwnedUpdate(m_db, Db::buildUpdate(patch, transactionId, Db::nowIso()), userId);
}

QCoro::Task<void> LedgerStore::deleteTransaction(QString transactionId, QString userId)
{
    const Db::Params values = sqlValues(transactionId, userId);
    co_await m_db.execute(QStringLiteral("DELETE FROM finance_transactions WHERE id = $1 AND user_id = $2"),
                          values);
}

QCoro::Task<MonthStats> LedgerStore::getMonthStats(QString userId, QString month)
{
    return m_db.read([userId, month](Db::Tx &tx) { return LedgerSql::getMonthStats(tx, userId, month); });
}

QCoro::Task<QList<MonthTrendPoint>> LedgerStore::getMonthlyTrend(QString userId, int months)
{
    const QDate today = Common::Clock::today();
    return m_db.read([userId, months, today](Db::Tx &tx) {
        return LedgerSql::getMonthlyTrend(tx, userId, months, today);
    });
}

} // namespace Finance

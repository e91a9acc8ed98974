#include "financefixture.h"

#include "db/database.h"

using TestSupport::await;
using namespace Finance;

FinanceFixture::FinanceFixture()
{
    host.openDatabase();
    userId = Db::newId();
    const Db::Params values{userId, QStringLiteral("ada@example.com")};
    await(db().execute(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Ada', $2)"), values));
}

QJsonArray FinanceFixture::rows(const QString &sql, const Db::Params &values)
{
    return host.rows(sql, values);
}

QJsonValue FinanceFixture::scalar(const QString &sql, const Db::Params &values)
{
    const QJsonObject row = rows(sql, values).first().toObject();
    return row.begin().value();
}

void FinanceFixture::seed()
{
    LedgerStore store(db());
    await(store.seedFinanceCategories(userId));
}

QString FinanceFixture::categoryId(const QString &name)
{
    const Db::Params values{userId, name};
    return scalar(QStringLiteral("SELECT id FROM finance_categories WHERE user_id = $1 AND name = $2"),
                  values)
        .toString();
}

QString FinanceFixture::book(EntryType type, double amount, const QString &date, const QString &description,
                             const std::optional<QString> &categoryId, const QString &notes)
{
    NewTransaction t;
    t.type = type;
    t.amount = amount;
    t.date = QDate::fromString(date, Qt::ISODate);
    t.description = description;
    t.categoryId = categoryId;
    if (!notes.isEmpty())
        t.notes = notes;
    LedgerStore store(db());
    return await(store.createTransaction(userId, t));
}

QString FinanceFixture::recurring(EntryType type, double amount, const QString &frequency, const QDate &start,
                                  const QString &description, const std::optional<QString> &categoryId)
{
    NewRecurring r;
    r.type = type;
    r.amount = amount;
    r.frequency = frequency;
    r.startDate = start;
    r.description = description;
    r.categoryId = categoryId;
    RecurringStore store(db());
    return await(store.createRecurring(userId, r));
}

/*
 * Gives each test a freshly opened database through the test host, with one user row already
 * inserted and its id kept in userId. It also offers helpers that run SQL to completion: exec
 * awaits the database's execute, rows delegates to the host, and scalar returns the first value of
 * the first returned row.
 */
#include "projectfixture.h"

#include "db/database.h"

ProjectFixture::ProjectFixture()
{
    host.openDatabase();
    userId = addUser(QStringLiteral("ada@example.com"));
}

QString ProjectFixture::addUser(const QString &email)
{
    const QString id = Db::newId();
    const Db::Params values{id, email};
    exec(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Ada', $2)"), values);
    return id;
}

QJsonArray ProjectFixture::rows(const QString &sql, const Db::Params &values)
{
    return host.rows(sql, values);
}

void ProjectFixture::exec(const QString &sql, const Db::Params &values)
{
    TestSupport::await(host.db().execute(sql, values));
}

QJsonValue ProjectFixture::scalar(const QString &sql, const Db::Params &values)
{
    // Callers must pass a query that returns at least one row: first() is called on the result
    // without checking for an empty array.
    const QJsonObject row = rows(sql, values).first().toObject();
    return row.begin().value();
}

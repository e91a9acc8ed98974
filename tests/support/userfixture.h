#pragma once

#include "testhost.h"

#include "db/database.h"

#include <QJsonArray>
#include <QJsonObject>

namespace TestSupport {

// A real database on temporary folders with one signed-in user, for the
// store, controller and view tests of the modules.
struct UserFixture
{
    TestHost host;
    QString userId;

    UserFixture()
    {
        host.openDatabase();
        userId = addUser(QStringLiteral("ada@example.com"));
    }

    Db::Database &db() { return host.db(); }

    QString addUser(const QString &email)
    {
        const QString id = Db::newId();
        exec(QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Ada', $2)"),
             Db::Params{id, email});
        return id;
    }

    QJsonArray rows(const QString &sql, const Db::Params &values = {}) { return host.rows(sql, values); }

    void exec(const QString &sql, const Db::Params &values = {}) { await(host.db().execute(sql, values)); }

    // The single value of a one-row, one-column query.
    QJsonValue scalar(const QString &sql, const Db::Params &values = {})
    {
        const QJsonArray found = rows(sql, values);
        return found.isEmpty() ? QJsonValue() : found.first().toObject().begin().value();
    }
};

} // namespace TestSupport

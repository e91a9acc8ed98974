#pragma once

#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>

// A real database on temporary folders with one signed-in user.
struct ProjectFixture
{
    TestSupport::TestHost host;
    QString userId;

    ProjectFixture();

    Db::Database &db() { return host.db(); }
    QString addUser(const QString &email);
    QJsonArray rows(const QString &sql, const Db::Params &values = {});
    void exec(const QString &sql, const Db::Params &values = {});
    // The single value of a one-row, one-column query.
    QJsonValue scalar(const QString &sql, const Db::Params &values = {});
};

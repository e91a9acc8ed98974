#pragma once

#include "finance/ledgerstore.h"
#include "finance/recurringstore.h"
#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>

// A real database on temporary folders with one user, and helpers to book
// entries the way the finance view does.
struct FinanceFixture
{
    TestSupport::TestHost host;
    QString userId;

    FinanceFixture();

    Db::Database &db() { return host.db(); }
    QJsonArray rows(const QString &sql, const Db::Params &values = {});
    QJsonValue scalar(const QString &sql, const Db::Params &values = {});

    void seed();
    // The id of the seeded (or user-made) category of that name.
    QString categoryId(const QString &name);
    QString book(Finance::EntryType type, double amount, const QString &date, const QString &description,
                 const std::optional<QString> &categoryId = std::nullopt, const QString &notes = QString());
    QString recurring(Finance::EntryType type, double amount, const QString &frequency, const QDate &start,
                      const QString &description, const std::optional<QString> &categoryId = std::nullopt);
};

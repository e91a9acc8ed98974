#pragma once

#include "dashboard/records.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

namespace Db {
class Database;
}

namespace Dashboard {

// One statement of the summary, named as the figure it fills.
struct SummaryStatement
{
    const char *name;
    QString sql;
};

// The summary's statements in the order they run (for plan checks).
const QList<SummaryStatement> &summaryStatements();

// The dashboard's own reads of other modules' tables. SQL only.
class DashboardStore final
{
public:
    explicit DashboardStore(Db::Database &db) : m_db(db) {}

    // Every summary figure for the local day `today`; `dayStart` and
    // `dayEnd` are that day's bounds as instants (today's events are those
    // starting within them). A query that fails leaves its figure empty and
    // is named in `failures`.
    QCoro::Task<DashboardSummary> loadSummary(QString userId, QDate today, QDateTime dayStart,
                                              QDateTime dayEnd);

private:
    Db::Database &m_db;
};

} // namespace Dashboard

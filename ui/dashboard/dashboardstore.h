#pragma once

#include "dashboard/records.h"

#include <QCoroTask>
#include <QDate>

namespace Db {
class Database;
}

namespace Dashboard {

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

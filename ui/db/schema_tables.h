#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Db {

// The CREATE TABLE IF NOT EXISTS statement of one table.
struct TableCreation
{
    QString table;
    QString sql;
};

// All tables in creation order. Columns that older databases gain through an
// ADD COLUMN migration are left out here where the migration is what adds them
// on a new database too (calendar_events.calendar_id, goals.sort_order,
// active_timer.hourly_rate, finance_savings_goals.description and .category),
// so that every database ends up with the same column order.
const QList<TableCreation> &tableCreations();

// The tables of the desktop reminders, created after the indexes: they are
// the app's own bookkeeping, beside the tables every build shares.
QStringList reminderTableStatements();

} // namespace Db

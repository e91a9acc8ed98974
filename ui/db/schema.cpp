#include "db/schema.h"

#include "db/schema_indexes.h"
#include "db/schema_renames.h"
#include "db/schema_search.h"
#include "db/schema_tables.h"

namespace Db {
namespace {

using namespace Qt::StringLiterals;

// An ADD COLUMN migration for databases made by earlier versions, run right
// after the CREATE TABLE of `afterTable`. Every migration is attempted at
// every start; where the column is already there it fails and the failure is
// ignored.
struct Migration
{
    QString afterTable;
    QString sql;
};

SchemaStep required(const QString &sql)
{
    return {sql, {}, false};
}

SchemaStep tolerated(const QString &sql, const QVariantList &values = {})
{
    return {sql, values, true};
}

QList<SchemaStep> buildSteps()
{
    const QList<Migration> betweenTables = {
        {u"calendars"_s,
         u"ALTER TABLE calendar_events ADD COLUMN calendar_id TEXT REFERENCES calendars(id) ON DELETE SET NULL"_s},
        // The UID of an event imported from an iCalendar file (null for others).
        {u"calendars"_s, u"ALTER TABLE calendar_events ADD COLUMN uid TEXT"_s},
        {u"habit_completions"_s, u"ALTER TABLE habits ADD COLUMN unit TEXT DEFAULT 'check'"_s},
        {u"habit_completions"_s, u"ALTER TABLE habits ADD COLUMN unit_label TEXT DEFAULT ''"_s},
        {u"habit_completions"_s, u"ALTER TABLE habits ADD COLUMN goal_value REAL DEFAULT 0"_s},
        {u"habit_completions"_s, u"ALTER TABLE habit_completions ADD COLUMN value REAL DEFAULT 0"_s},
        {u"goals"_s, u"ALTER TABLE goals ADD COLUMN sort_order INTEGER DEFAULT 0"_s},
    };
    // These follow the last table, before and after the category renaming.
    const QStringList beforeRenames = {
        u"ALTER TABLE mail_accounts ADD COLUMN smtp_host TEXT DEFAULT ''"_s,
        u"ALTER TABLE mail_accounts ADD COLUMN smtp_port INTEGER DEFAULT 587"_s,
        u"ALTER TABLE active_timer ADD COLUMN hourly_rate REAL DEFAULT 0"_s,
        u"ALTER TABLE leads ADD COLUMN pain_points TEXT DEFAULT '[]'"_s,
        u"ALTER TABLE leads ADD COLUMN lead_message TEXT"_s,
    };
    const QStringList afterRenames = {
        u"ALTER TABLE finance_savings_goals ADD COLUMN description TEXT"_s,
        u"ALTER TABLE finance_savings_goals ADD COLUMN category TEXT"_s,
    };

    QList<SchemaStep> steps;
    for (const TableCreation &creation : tableCreations()) {
        steps << required(creation.sql);
        for (const Migration &migration : betweenTables) {
            if (migration.afterTable == creation.table)
                steps << tolerated(migration.sql);
        }
    }
    for (const QString &sql : beforeRenames)
        steps << tolerated(sql);

    // Renames every user's category of exactly that name, user-made ones too.
    const QString rename = u"UPDATE finance_categories SET name = $1 WHERE name = $2"_s;
    for (const CategoryRename &pair : financeCategoryRenames())
        steps << tolerated(rename, QVariantList{pair.newName, pair.oldName});

    for (const QString &sql : afterRenames)
        steps << tolerated(sql);
    for (const QString &sql : secondaryIndexStatements())
        steps << tolerated(sql);
    // The search index is derived data: a statement that fails leaves search
    // behind, never the database unopened.
    for (const QString &sql : searchIndexStatements())
        steps << tolerated(sql);
    // Without them only reminders stop: never a reason to leave the database unopened.
    for (const QString &sql : reminderTableStatements())
        steps << tolerated(sql);

    steps << SchemaStep{u"PRAGMA journal_mode=WAL"_s, {}, false, true};
    steps << SchemaStep{u"PRAGMA foreign_keys=ON"_s, {}, false, true};
    return steps;
}

} // namespace

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = buildSteps();
    return steps;
}

} // namespace Db

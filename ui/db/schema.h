#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace Db {

// One statement of the start-up schema step.
struct SchemaStep
{
    QString sql;                     // one SQL statement; placeholders $1, $2 ... bound by number
    QVariantList values;             // bound in order
    bool ignoreFailure;              // migrations, renames and indexes: errors are swallowed
    bool outsideTransaction = false; // pragmas that cannot run inside one
};

// The whole step, in order: every CREATE TABLE IF NOT EXISTS of the 33 tables in
// creation order with every column and constraint, the ADD COLUMN migrations
// M1–M13 at their places, the finance category renaming F1 (36 UPDATEs with
// values [english, german] in the table's order: left half top to bottom, then
// right half), the secondary indexes, then PRAGMA journal_mode=WAL and
// PRAGMA foreign_keys=ON (the last two must not ignore failure). Everything
// before the two pragmas runs in one transaction.
const QList<SchemaStep> &schemaSteps();

} // namespace Db

#pragma once

#include <QStringList>

namespace Db {

// CREATE INDEX IF NOT EXISTS statements for the columns the modules filter
// and join by: the owner, every parent id, and the dates read by range.
const QStringList &secondaryIndexStatements();

} // namespace Db

#pragma once

#include <QVariantList>

namespace Db {

// Values bound to $1, $2 ... in order. Each keeps its type: integers and
// booleans as INTEGER, doubles as REAL, QString as TEXT, QByteArray as BLOB,
// QDate as YYYY-MM-DD, QDateTime as ISO 8601 UTC with milliseconds, a null
// QVariant as NULL, JSON documents as their text.
using Params = QVariantList;

} // namespace Db

#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace Db {

// Changed record fields in the order the caller gives them: {"name", "Work"}.
using Changes = QList<QPair<QString, QJsonValue>>;

// How a module's record fields map to its table's columns. Column names come
// only from this fixed table, never from the caller's input.
struct UpdateTable
{
    const char *table;
    QList<QPair<QString, QString>> fieldToColumn; // camelCase field -> snake_case column
    bool hasUpdatedAt;
};

struct UpdateStatement
{
    QString sql;
    QJsonArray values;
};

// "UPDATE t SET a = $1, b = $2[, updated_at = $3] WHERE id = $N": known fields
// in the order given, unknown keys ignored, updated_at appended where the
// table has it (with `now`), the id last. Nothing when no field is known.
std::optional<UpdateStatement> buildUpdate(const UpdateTable &table, const Changes &changes, const QString &id,
                                           const QString &now);

} // namespace Db

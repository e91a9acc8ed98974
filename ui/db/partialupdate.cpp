#include "db/partialupdate.h"

#include <QStringList>

namespace Db {

std::optional<UpdateStatement> buildUpdate(const UpdateTable &table, const Changes &changes, const QString &id,
                                           const QString &now)
{
    QStringList assignments;
    UpdateStatement statement;
    for (const auto &[field, value] : changes) {
        for (const auto &[knownField, column] : table.fieldToColumn) {
            if (knownField == field) {
                statement.values.append(value);
                assignments.append(QStringLiteral("%1 = $%2").arg(column).arg(statement.values.size()));
                break;
            }
        }
    }
    if (assignments.isEmpty())
        return std::nullopt;
    if (table.hasUpdatedAt) {
        statement.values.append(now);
        assignments.append(QStringLiteral("updated_at = $%1").arg(statement.values.size()));
    }
    statement.values.append(id);
    statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = $%3")
                        .arg(QLatin1String(table.table), assignments.join(QStringLiteral(", ")))
                        .arg(statement.values.size());
    return statement;
}

} // namespace Db

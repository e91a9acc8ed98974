#include "db/partialupdate.h"

namespace Db {

void UpdateBuilder::assign(const char *column, QVariant value)
{
    m_values.append(std::move(value));
    m_assignments.append(QStringLiteral("%1 = $%2").arg(QLatin1String(column)).arg(m_values.size()));
}

std::optional<UpdateStatement> UpdateBuilder::build(const QString &id, const QString &now) const
{
    if (m_assignments.isEmpty())
        return std::nullopt;
    UpdateStatement statement;
    statement.values = m_values;
    QStringList assignments = m_assignments;
    if (m_hasUpdatedAt) {
        statement.values.append(now);
        assignments.append(QStringLiteral("updated_at = $%1").arg(statement.values.size()));
    }
    statement.values.append(id);
    statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = $%3")
                        .arg(QLatin1String(m_table), assignments.join(QStringLiteral(", ")))
                        .arg(statement.values.size());
    return statement;
}

} // namespace Db

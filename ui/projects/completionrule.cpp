/*
 * Applies the done-column rule for moves and creation.
 */
#include "projects/completionrule.h"

namespace Projects {

std::optional<QJsonValue> completedAtAfterMove(const Task &task, const ProjectColumn &from,
                                               const ProjectColumn &to, const QString &now)
{
    // Reordering within one column never touches completedAt.
    if (from.id == to.id)
        return std::nullopt;
    // A task already stamped keeps its stamp.
    if (to.isDefault && task.completedAt.isEmpty())
        return QJsonValue(now);
    // A JSON null is returned so that the stored stamp is cleared.
    if (from.isDefault && !to.isDefault && !task.completedAt.isEmpty())
        return QJsonValue(QJsonValue::Null);
    return std::nullopt;
}

std::optional<QJsonValue> completedAtOnCreate(const ProjectColumn &column, const QString &now)
{
    if (column.isDefault)
        return QJsonValue(now);
    return std::nullopt;
}

} // namespace Projects

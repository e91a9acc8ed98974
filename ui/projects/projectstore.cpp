#include "projects/projectstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

namespace Projects {

using Common::sqlValues;
using Common::textOrNull;

Db::Changes withIntegerBooleans(Db::Changes changes, const QStringList &booleanFields)
{
    for (auto &[field, value] : changes) {
        if (value.isBool() && booleanFields.contains(field))
            value = value.toBool() ? 1 : 0;
    }
    return changes;
}

const Db::UpdateTable &ProjectStore::updateTable()
{
    static const Db::UpdateTable table{
        "projects",
        {
            {QStringLiteral("name"), QStringLiteral("name")},
            {QStringLiteral("description"), QStringLiteral("description")},
            {QStringLiteral("color"), QStringLiteral("color")},
            {QStringLiteral("archived"), QStringLiteral("archived")},
            {QStringLiteral("sortOrder"), QStringLiteral("sort_order")},
        },
        true,
    };
    return table;
}

QCoro::Task<QList<Project>> ProjectStore::listProjects(QString userId)
{
    const QJsonArray rows = co_await m_db.select(
        QStringLiteral("SELECT p.*, "
                       "(SELECT COUNT(*) FROM todos WHERE project_id = p.id) as todoCount, "
                       "(SELECT COUNT(*) FROM todos WHERE project_id = p.id AND completed_at IS NOT NULL) as completedCount "
                       "FROM projects p WHERE p.user_id = $1 ORDER BY p.sort_order, p.created_at DESC"),
        sqlValues(userId));
    co_return Db::mapRows<Project>(rows);
}

QCoro::Task<std::optional<Project>> ProjectStore::getProject(QString projectId, QString userId)
{
    const QJsonArray rows = co_await m_db.select(QStringLiteral("SELECT * FROM projects WHERE id = $1 AND user_id = $2"),
                                                 sqlValues(projectId, userId));
    if (rows.isEmpty())
        co_return std::nullopt;
    const QJsonObject first = rows.first().toObject();
    co_return Project::fromRow(Db::Row(first));
}

QCoro::Task<Project> ProjectStore::createProject(QString userId, QString name, QString description, QString color)
{
    Project project;
    project.id = Db::newId();
    project.name = name;
    project.description = description;
    project.hasDescription = !description.isEmpty();
    project.color = color.isEmpty() ? QString::fromLatin1(kDefaultProjectColor) : color;
    project.createdAt = project.updatedAt = Db::nowIso();

    const QJsonArray projectValues = sqlValues(project.id, userId, name, textOrNull(description), project.color,
                                               project.createdAt, project.updatedAt);
    co_await m_db.execute(QStringLiteral("INSERT INTO projects (id, user_id, name, description, color, created_at, "
                                         "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7)"),
                          projectValues);

    for (qsizetype position = 0; position < qsizetype(std::size(kDefaultColumns)); ++position) {
        const DefaultColumn &column = kDefaultColumns[position];
        const QJsonArray columnValues =
            sqlValues(Db::newId(), project.id, QString::fromUtf8(column.name), QString::fromLatin1(column.color),
                      int(position), column.isDefault ? 1 : 0);
        co_await m_db.execute(QStringLiteral("INSERT INTO project_columns (id, project_id, name, color, sort_order, "
                                             "is_default) VALUES ($1,$2,$3,$4,$5,$6)"),
                              columnValues);
    }

    const QJsonArray calendarValues = sqlValues(Db::newId(), userId, project.id, name, project.color);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO calendars (id, user_id, project_id, name, color) VALUES ($1,$2,$3,$4,$5)"),
        calendarValues);
    co_return project;
}

QCoro::Task<void> ProjectStore::updateProject(QString projectId, QString userId, Db::Changes changes)
{
    std::optional<Db::UpdateStatement> statement =
        Db::buildUpdate(updateTable(), withIntegerBooleans(std::move(changes), {QStringLiteral("archived")}),
                        projectId, Db::nowIso());
    if (!statement)
        co_return;
    statement->values.append(userId);
    statement->sql += QStringLiteral(" AND user_id = $%1").arg(statement->values.size());
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> ProjectStore::deleteProject(QString projectId, QString userId)
{
    // The statements before the last one are keyed by project only: make sure
    // the project is this user's before touching its rows.
    const QJsonArray owned = sqlValues(projectId, userId);
    const QJsonArray found =
        co_await m_db.select(QStringLiteral("SELECT id FROM projects WHERE id = $1 AND user_id = $2"), owned);
    if (found.isEmpty())
        co_return;
    const QJsonArray byProject = sqlValues(projectId);
    co_await m_db.execute(QStringLiteral("DELETE FROM calendars WHERE project_id = $1"), byProject);
    co_await m_db.execute(QStringLiteral("DELETE FROM todos WHERE project_id = $1"), byProject);
    co_await m_db.execute(QStringLiteral("DELETE FROM project_columns WHERE project_id = $1"), byProject);
    co_await m_db.execute(QStringLiteral("UPDATE notes SET project_id = NULL WHERE project_id = $1"), byProject);
    co_await m_db.execute(QStringLiteral("UPDATE calendar_events SET project_id = NULL WHERE project_id = $1"),
                          byProject);
    co_await m_db.execute(QStringLiteral("DELETE FROM projects WHERE id = $1 AND user_id = $2"), owned);
}

} // namespace Projects

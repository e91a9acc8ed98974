#include "projects/projectstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

namespace Projects {

using Common::sqlValues;
using Common::textOrNull;

QCoro::Task<QList<Project>> ProjectStore::listProjects(QString userId)
{
    co_return co_await m_db.select<Project>(
        QStringLiteral("SELECT p.*, "
                       "(SELECT COUNT(*) FROM todos WHERE project_id = p.id) as todoCount, "
                       "(SELECT COUNT(*) FROM todos WHERE project_id = p.id AND completed_at IS NOT NULL) as "
                       "completedCount "
                       "FROM projects p WHERE p.user_id = $1 ORDER BY p.sort_order, p.created_at DESC"),
        sqlValues(userId));
}

QCoro::Task<std::optional<Project>> ProjectStore::getProject(QString projectId, QString userId)
{
    co_return co_await m_db.selectOne<Project>(
        QStringLiteral("SELECT * FROM projects WHERE id = $1 AND user_id = $2"),
        sqlValues(projectId, userId));
}

QCoro::Task<Project> ProjectStore::createProject(QString userId, QString name, QString description,
                                                 QString color)
{
    Project project;
    project.id = Db::newId();
    project.name = name;
    project.description = description;
    project.hasDescription = !description.isEmpty();
    project.color = color.isEmpty() ? QString::fromLatin1(kDefaultProjectColor) : color;
    project.createdAt = project.updatedAt = Db::nowIso();

    const Db::Params projectValues = sqlValues(project.id, userId, name, textOrNull(description),
                                               project.color, project.createdAt, project.updatedAt);
    // The project, its three columns and its calendar are stored together or not at all.
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(QStringLiteral("INSERT INTO projects (id, user_id, name, description, color, created_at, "
                                  "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7)"),
                   projectValues);
        for (qsizetype position = 0; position < qsizetype(std::size(kDefaultColumns)); ++position) {
            const DefaultColumn &column = kDefaultColumns[position];
            tx.execute(QStringLiteral("INSERT INTO project_columns (id, project_id, name, color, sort_order, "
                                      "is_default) VALUES ($1,$2,$3,$4,$5,$6)"),
                       sqlValues(Db::newId(), project.id, QString::fromUtf8(column.name),
                                 QString::fromLatin1(column.color), int(position), column.isDefault ? 1 : 0));
        }
        tx.execute(
            QStringLiteral(
                "INSERT INTO calendars (id, user_id, project_id, name, color) VALUES ($1,$2,$3,$4,$5)"),
            sqlValues(Db::newId(), userId, project.id, name, project.color));
    });
    co_return project;
}

QCoro::Task<void> ProjectStore::updateProject(QString projectId, QString userId, ProjectPatch patch)
{
    std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, projectId, Db::nowIso());
    if (!statement)
        co_return;
    statement->values.append(userId);
    statement->sql += QStringLiteral(" AND user_id = $%1").arg(statement->values.size());
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> ProjectStore::deleteProject(QString projectId, QString userId)
{
    const Db::Params owned = sqlValues(projectId, userId);
    const Db::Params byProject = sqlValues(projectId);
    co_await m_db.transaction([&](Db::Tx &tx) {
        // The statements before the last one are keyed by project only: make
        // sure the project is this user's before touching its rows.
        if (tx.value(QStringLiteral("SELECT id FROM projects WHERE id = $1 AND user_id = $2"), owned)
                .isNull())
            return;
        tx.execute(QStringLiteral("DELETE FROM calendars WHERE project_id = $1"), byProject);
        tx.execute(QStringLiteral("DELETE FROM todos WHERE project_id = $1"), byProject);
        tx.execute(QStringLiteral("DELETE FROM project_columns WHERE project_id = $1"), byProject);
        tx.execute(QStringLiteral("UPDATE notes SET project_id = NULL WHERE project_id = $1"), byProject);
        tx.execute(QStringLiteral("UPDATE calendar_events SET project_id = NULL WHERE project_id = $1"),
                   byProject);
        tx.execute(QStringLiteral("DELETE FROM projects WHERE id = $1 AND user_id = $2"), owned);
    });
}

} // namespace Projects

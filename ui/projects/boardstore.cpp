#include "projects/boardstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "projects/projectstore.h"

namespace Projects {

using Common::sqlValues;
using Common::textOrNull;

namespace {

int maxPosition(const QJsonArray &rows)
{
    return rows.isEmpty() ? -1 : rows.first().toObject().value(QLatin1String("m")).toInt(-1);
}

} // namespace

const Db::UpdateTable &BoardStore::taskUpdateTable()
{
    static const Db::UpdateTable table{
        "todos",
        {
            {QStringLiteral("title"), QStringLiteral("title")},
            {QStringLiteral("description"), QStringLiteral("description")},
            {QStringLiteral("priority"), QStringLiteral("priority")},
            {QStringLiteral("dueDate"), QStringLiteral("due_date")},
            {QStringLiteral("completedAt"), QStringLiteral("completed_at")},
            {QStringLiteral("sortOrder"), QStringLiteral("sort_order")},
            {QStringLiteral("columnId"), QStringLiteral("column_id")},
            {QStringLiteral("archived"), QStringLiteral("archived")},
        },
        true,
    };
    return table;
}

QCoro::Task<QList<ProjectColumn>> BoardStore::listColumns(QString projectId)
{
    const QJsonArray rows = co_await m_db.select(
        QStringLiteral("SELECT * FROM project_columns WHERE project_id = $1 ORDER BY sort_order"), sqlValues(projectId));
    co_return Db::mapRows<ProjectColumn>(rows);
}

QCoro::Task<ProjectColumn> BoardStore::createColumn(QString projectId, QString name, QString color)
{
    const QJsonArray byProject = sqlValues(projectId);
    const QJsonArray top = co_await m_db.select(
        QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) as m FROM project_columns WHERE project_id = $1"),
        byProject);
    ProjectColumn column;
    column.id = Db::newId();
    column.projectId = projectId;
    column.name = name;
    column.color = color.isEmpty() ? QString::fromLatin1(kDefaultColumnColor) : color;
    column.sortOrder = maxPosition(top) + 1;
    column.createdAt = Db::nowIso();
    const QJsonArray values = sqlValues(column.id, projectId, name, column.color, column.sortOrder);
    co_await m_db.execute(QStringLiteral("INSERT INTO project_columns (id, project_id, name, color, sort_order) "
                                         "VALUES ($1,$2,$3,$4,$5)"),
                          values);
    co_return column;
}

QCoro::Task<void> BoardStore::updateColumn(QString columnId, QString name, QString color)
{
    if (!name.isEmpty()) {
        const QJsonArray values = sqlValues(name, columnId);
        co_await m_db.execute(QStringLiteral("UPDATE project_columns SET name = $1 WHERE id = $2"), values);
    }
    if (!color.isEmpty()) {
        const QJsonArray values = sqlValues(color, columnId);
        co_await m_db.execute(QStringLiteral("UPDATE project_columns SET color = $1 WHERE id = $2"), values);
    }
}

QCoro::Task<void> BoardStore::deleteColumn(QString columnId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM project_columns WHERE id = $1"), sqlValues(columnId));
}

QCoro::Task<QList<Task>> BoardStore::listTasks(QString projectId)
{
    const QJsonArray rows = co_await m_db.select(
        QStringLiteral(
            "SELECT t.*, "
            "(SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id) as subtaskCount, "
            "(SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id AND completed = 1) as completedSubtasks, "
            "(SELECT COUNT(*) FROM todo_comments WHERE todo_id = t.id) as commentCount "
            "FROM todos t WHERE t.project_id = $1 AND t.archived = 0 ORDER BY t.sort_order"),
        sqlValues(projectId));
    co_return Db::mapRows<Task>(rows);
}

QCoro::Task<Task> BoardStore::createTask(QString userId, NewTask input)
{
    const QJsonArray byColumn = sqlValues(input.columnId);
    const QJsonArray top = co_await m_db.select(
        QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) as m FROM todos WHERE column_id = $1"), byColumn);
    Task task;
    task.id = Db::newId();
    task.projectId = input.projectId;
    task.columnId = input.columnId;
    task.userId = userId;
    task.title = input.title;
    task.description = input.description;
    task.priority = input.priority.isEmpty() ? QStringLiteral("medium") : input.priority;
    task.dueDate = input.dueDate;
    task.sortOrder = maxPosition(top) + 1;
    task.createdAt = task.updatedAt = Db::nowIso();
    const QJsonArray values =
        sqlValues(task.id, task.projectId, task.columnId, userId, task.title, textOrNull(task.description),
                  task.priority, textOrNull(task.dueDate), task.sortOrder, task.createdAt, task.updatedAt);
    co_await m_db.execute(QStringLiteral("INSERT INTO todos (id, project_id, column_id, user_id, title, description, "
                                         "priority, due_date, sort_order, created_at, updated_at) "
                                         "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11)"),
                          values);
    co_return task;
}

QCoro::Task<void> BoardStore::updateTask(QString taskId, Db::Changes changes)
{
    const std::optional<Db::UpdateStatement> statement = Db::buildUpdate(
        taskUpdateTable(), withIntegerBooleans(std::move(changes), {QStringLiteral("archived")}), taskId, Db::nowIso());
    if (!statement)
        co_return;
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> BoardStore::moveTask(QString taskId, QString columnId, int position)
{
    const QJsonArray values = sqlValues(columnId, position, Db::nowIso(), taskId);
    co_await m_db.execute(QStringLiteral("UPDATE todos SET column_id = $1, sort_order = $2, updated_at = $3 WHERE id = $4"),
                          values);
}

QCoro::Task<void> BoardStore::deleteTask(QString taskId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM todos WHERE id = $1"), sqlValues(taskId));
}

} // namespace Projects

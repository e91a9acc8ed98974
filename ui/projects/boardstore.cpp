/*
 * Issues the board's SQL through Db::Database: the columns and tasks of one project are read
 * ordered by sort_order, new rows go after the current highest sort_order of their scope, and
 * updates and deletes address a single row by id. Each method is a coroutine awaiting the database
 * and keeps no state beyond the database reference. New ids and timestamps come from Db::newId and
 * Db::nowIso.
 */
#include "projects/boardstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "projects/projectstore.h"

namespace Projects {

using Common::sqlValues;
using Common::textOrNull;

QCoro::Task<QList<ProjectColumn>> BoardStore::listColumns(QString projectId)
{
    co_return co_await m_db.select<ProjectColumn>(
        QStringLiteral("SELECT * FROM project_columns WHERE project_id = $1 ORDER BY sort_order"),
        sqlValues(projectId));
}

QCoro::Task<ProjectColumn> BoardStore::createColumn(QString projectId, QString name, QString color)
{
    // COALESCE gives −1 for a project with no columns, so its first column gets sortOrder 0; with
    // a highest of 4 the new column gets 5.
    const QVariant top = co_await m_db.value(
        QStringLiteral(
            "SELECT COALESCE(MAX(sort_order), -1) as m FROM project_columns WHERE project_id = $1"),
        sqlValues(projectId));
    ProjectColumn column;
    column.id = Db::newId();
    column.projectId = projectId;
    column.name = name;
    // An empty colour is replaced here, before the insert, so the stored row and the returned
    // column agree.
    column.color = color.isEmpty() ? QString::fromLatin1(kDefaultColumnColor) : color;
    column.sortOrder = top.toInt() + 1;
    column.createdAt = Db::nowIso();
    const Db::Params values = sqlValues(column.id, projectId, name, column.color, column.sortOrder);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO project_columns (id, project_id, name, color, sort_order) "
                       "VALUES ($1,$2,$3,$4,$5)"),
        values);
    co_return column;
}

QCoro::Task<void> BoardStore::updateColumn(QString columnId, QString name, QString color)
{
    // Name and colour are two separate statements; when both are empty nothing runs.
    if (!name.isEmpty()) {
        const Db::Params values = sqlValues(name, columnId);
        co_await m_db.execute(QStringLiteral("UPDATE project_columns SET name = $1 WHERE id = $2"), values);
    }
    if (!color.isEmpty()) {
        const Db::Params values = sqlValues(color, columnId);
        co_await m_db.execute(QStringLiteral("UPDATE project_columns SET color = $1 WHERE id = $2"), values);
    }
}

QCoro::Task<void> BoardStore::deleteColumn(QString columnId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM project_columns WHERE id = $1"), sqlValues(columnId));
}

QCoro::Task<QList<Task>> BoardStore::listTasks(QString projectId)
{
    // The three counts come from subqueries run for each task row; archived tasks are left out.
    co_return co_await m_db.select<Task>(
        QStringLiteral(
            "SELECT t.*, "
            "(SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id) as subtaskCount, "
            "(SELECT COUNT(*) FROM subtasks WHERE todo_id = t.id AND completed = 1) as completedSubtasks, "
            "(SELECT COUNT(*) FROM todo_comments WHERE todo_id = t.id) as commentCount "
            "FROM todos t WHERE t.project_id = $1 AND t.archived = 0 ORDER BY t.sort_order"),
        sqlValues(projectId));
}

QCoro::Task<Task> BoardStore::createTask(QString userId, NewTask input)
{
    // The highest is taken within the target column, not the project: an empty column's first task
    // gets sortOrder 0.
    const QVariant top = co_await m_db.value(
        QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) as m FROM todos WHERE column_id = $1"),
        sqlValues(input.columnId));
    Task task;
    task.id = Db::newId();
    task.projectId = input.projectId;
    task.columnId = input.columnId;
    task.userId = userId;
    task.title = input.title;
    task.description = input.description;
    // The returned task carries the same default that is inserted.
    task.priority = input.priority.isEmpty() ? QStringLiteral("medium") : input.priority;
    task.dueDate = input.dueDate;
    task.sortOrder = top.toInt() + 1;
    task.createdAt = task.updatedAt = Db::nowIso();
    const Db::Params values =
        sqlValues(task.id, task.projectId, task.columnId, userId, task.title, textOrNull(task.description),
                  task.priority, textOrNull(task.dueDate), task.sortOrder, task.createdAt, task.updatedAt);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO todos (id, project_id, column_id, user_id, title, description, "
                       "priority, due_date, sort_order, created_at, updated_at) "
                       "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11)"),
        values);
    co_return task;
}

QCoro::Task<void> BoardStore::updateTask(QString taskId, TaskPatch patch)
{
    // When buildUpdate gives no statement, nothing runs and the call still completes.
    const std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, taskId, Db::nowIso());
    if (!statement)
        co_return;
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> BoardStore::moveTask(QString taskId, QString columnId, int position)
{
    // The position is written unchanged as sort_order, with a fresh updated_at; no other row
    // shifts.
    const Db::Params values = sqlValues(columnId, position, Db::nowIso(), taskId);
    co_await m_db.execute(
        QStringLiteral("UPDATE todos SET column_id = $1, sort_order = $2, updated_at = $3 WHERE id = $4"),
        values);
}

QCoro::Task<void> BoardStore::deleteTask(QString taskId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM todos WHERE id = $1"), sqlValues(taskId));
}

} // namespace Projects

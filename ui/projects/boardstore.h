#pragma once

#include "db/partialupdate.h"
#include "projects/records.h"

#include <QCoroTask>

namespace Db {
class Database;
}

namespace Projects {

// What a new task is made of.
struct NewTask
{
    QString projectId;
    QString columnId;
    QString title;
    QString description; // stored as NULL when empty
    QString priority;    // "medium" when empty
    QString dueDate;     // stored as NULL when empty
};

// The fields of a task a partial update may change.
struct TaskPatch
{
    static constexpr const char *kTable = "todos";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> title;
    Db::SetNullable<QString> description;
    Db::Set<QString> priority;
    Db::SetNullable<QString> dueDate;
    Db::SetNullable<QString> completedAt;
    Db::Set<int> sortOrder;
    Db::Set<QString> columnId;
    Db::Set<bool> archived;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("title", title);
        update.set("description", description);
        update.set("priority", priority);
        update.set("due_date", dueDate);
        update.set("completed_at", completedAt);
        update.set("sort_order", sortOrder);
        update.set("column_id", columnId);
        update.set("archived", archived);
    }
};

// A project's board: its columns and the tasks on them. SQL only.
class BoardStore final
{
public:
    explicit BoardStore(Db::Database &db) : m_db(db) {}

    QCoro::Task<QList<ProjectColumn>> listColumns(QString projectId);
    // Appended after the highest position; colour "#6366f1" when empty.
    QCoro::Task<ProjectColumn> createColumn(QString projectId, QString name, QString color);
    // Empty name or colour leaves that column value as it is.
    QCoro::Task<void> updateColumn(QString columnId, QString name, QString color);
    QCoro::Task<void> deleteColumn(QString columnId);

    // Tasks that are not archived, with their subtask and comment counts.
    QCoro::Task<QList<Task>> listTasks(QString projectId);
    // Appended at the bottom of its column.
    QCoro::Task<Task> createTask(QString userId, NewTask task);
    QCoro::Task<void> updateTask(QString taskId, TaskPatch patch);
    QCoro::Task<void> moveTask(QString taskId, QString columnId, int position);
    QCoro::Task<void> deleteTask(QString taskId);

private:
    Db::Database &m_db;
};

inline constexpr char kDefaultColumnColor[] = "#6366f1";

} // namespace Projects

#include "projects/records.h"

#include <QJsonValue>

namespace Projects {


Project Project::fromRow(const Db::Row &row)
{
    Project p;
    p.id = row.text(QLatin1String("id"));
    p.name = row.text(QLatin1String("name"));
    p.hasDescription = row.value(QLatin1String("description")).isString();
    p.description = row.text(QLatin1String("description"));
    if (const QString color = row.text(QLatin1String("color")); !color.isEmpty())
        p.color = color;
    if (const QString icon = row.text(QLatin1String("icon")); !icon.isEmpty())
        p.icon = icon;
    p.archived = row.flag(QLatin1String("archived"));
    p.sortOrder = int(row.integer(QLatin1String("sort_order")));
    p.todoCount = int(row.integer(QLatin1String("todoCount")));
    p.completedCount = int(row.integer(QLatin1String("completedCount")));
    p.createdAt = row.text(QLatin1String("created_at"));
    p.updatedAt = row.text(QLatin1String("updated_at"));
    return p;
}

ProjectColumn ProjectColumn::fromRow(const Db::Row &row)
{
    ProjectColumn c;
    c.id = row.text(QLatin1String("id"));
    c.projectId = row.text(QLatin1String("project_id"));
    c.name = row.text(QLatin1String("name"));
    if (const QString color = row.text(QLatin1String("color")); !color.isEmpty())
        c.color = color;
    c.sortOrder = int(row.integer(QLatin1String("sort_order")));
    c.isDefault = row.flag(QLatin1String("is_default"));
    c.createdAt = row.text(QLatin1String("created_at"));
    return c;
}

Task Task::fromRow(const Db::Row &row)
{
    Task t;
    t.id = row.text(QLatin1String("id"));
    t.projectId = row.text(QLatin1String("project_id"));
    t.columnId = row.text(QLatin1String("column_id"));
    t.userId = row.text(QLatin1String("user_id"));
    t.title = row.text(QLatin1String("title"));
    t.description = row.text(QLatin1String("description"));
    if (const QString priority = row.text(QLatin1String("priority")); !priority.isEmpty())
        t.priority = priority;
    t.dueDate = row.text(QLatin1String("due_date"));
    t.completedAt = row.text(QLatin1String("completed_at"));
    t.sortOrder = int(row.integer(QLatin1String("sort_order")));
    t.archived = row.flag(QLatin1String("archived"));
    t.createdAt = row.text(QLatin1String("created_at"));
    t.updatedAt = row.text(QLatin1String("updated_at"));
    t.subtaskCount = int(row.integer(QLatin1String("subtaskCount")));
    t.completedSubtasks = int(row.integer(QLatin1String("completedSubtasks")));
    t.commentCount = int(row.integer(QLatin1String("commentCount")));
    return t;
}

Subtask Subtask::fromRow(const Db::Row &row)
{
    Subtask s;
    s.id = row.text(QLatin1String("id"));
    s.todoId = row.text(QLatin1String("todo_id"));
    s.title = row.text(QLatin1String("title"));
    s.completed = row.flag(QLatin1String("completed"));
    s.sortOrder = int(row.integer(QLatin1String("sort_order")));
    s.createdAt = row.text(QLatin1String("created_at"));
    return s;
}

TaskComment TaskComment::fromRow(const Db::Row &row)
{
    TaskComment c;
    c.id = row.text(QLatin1String("id"));
    c.todoId = row.text(QLatin1String("todo_id"));
    c.userId = row.text(QLatin1String("user_id"));
    c.content = row.text(QLatin1String("content"));
    c.createdAt = row.text(QLatin1String("created_at"));
    c.updatedAt = row.text(QLatin1String("updated_at"));
    return c;
}

} // namespace Projects

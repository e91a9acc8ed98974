#include "projects/records.h"

#include <QJsonValue>

namespace Projects {

namespace {

QString text(const QJsonObject &row, QLatin1String key)
{
    return row.value(key).toString();
}

// SQLite hands integers back as JSON numbers; counts may be missing.
int integer(const QJsonObject &row, QLatin1String key)
{
    return row.value(key).toInt();
}

bool flag(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    return value.isBool() ? value.toBool() : value.toInt() != 0;
}

} // namespace

Project Project::fromRow(const QJsonObject &row)
{
    Project p;
    p.id = text(row, QLatin1String("id"));
    p.name = text(row, QLatin1String("name"));
    p.hasDescription = row.value(QLatin1String("description")).isString();
    p.description = text(row, QLatin1String("description"));
    if (const QString color = text(row, QLatin1String("color")); !color.isEmpty())
        p.color = color;
    if (const QString icon = text(row, QLatin1String("icon")); !icon.isEmpty())
        p.icon = icon;
    p.archived = flag(row, QLatin1String("archived"));
    p.sortOrder = integer(row, QLatin1String("sort_order"));
    p.todoCount = integer(row, QLatin1String("todoCount"));
    p.completedCount = integer(row, QLatin1String("completedCount"));
    p.createdAt = text(row, QLatin1String("created_at"));
    p.updatedAt = text(row, QLatin1String("updated_at"));
    return p;
}

ProjectColumn ProjectColumn::fromRow(const QJsonObject &row)
{
    ProjectColumn c;
    c.id = text(row, QLatin1String("id"));
    c.projectId = text(row, QLatin1String("project_id"));
    c.name = text(row, QLatin1String("name"));
    if (const QString color = text(row, QLatin1String("color")); !color.isEmpty())
        c.color = color;
    c.sortOrder = integer(row, QLatin1String("sort_order"));
    c.isDefault = flag(row, QLatin1String("is_default"));
    c.createdAt = text(row, QLatin1String("created_at"));
    return c;
}

Task Task::fromRow(const QJsonObject &row)
{
    Task t;
    t.id = text(row, QLatin1String("id"));
    t.projectId = text(row, QLatin1String("project_id"));
    t.columnId = text(row, QLatin1String("column_id"));
    t.userId = text(row, QLatin1String("user_id"));
    t.title = text(row, QLatin1String("title"));
    t.description = text(row, QLatin1String("description"));
    if (const QString priority = text(row, QLatin1String("priority")); !priority.isEmpty())
        t.priority = priority;
    t.dueDate = text(row, QLatin1String("due_date"));
    t.completedAt = text(row, QLatin1String("completed_at"));
    t.sortOrder = integer(row, QLatin1String("sort_order"));
    t.archived = flag(row, QLatin1String("archived"));
    t.createdAt = text(row, QLatin1String("created_at"));
    t.updatedAt = text(row, QLatin1String("updated_at"));
    t.subtaskCount = integer(row, QLatin1String("subtaskCount"));
    t.completedSubtasks = integer(row, QLatin1String("completedSubtasks"));
    t.commentCount = integer(row, QLatin1String("commentCount"));
    return t;
}

Subtask Subtask::fromRow(const QJsonObject &row)
{
    Subtask s;
    s.id = text(row, QLatin1String("id"));
    s.todoId = text(row, QLatin1String("todo_id"));
    s.title = text(row, QLatin1String("title"));
    s.completed = flag(row, QLatin1String("completed"));
    s.sortOrder = integer(row, QLatin1String("sort_order"));
    s.createdAt = text(row, QLatin1String("created_at"));
    return s;
}

TaskComment TaskComment::fromRow(const QJsonObject &row)
{
    TaskComment c;
    c.id = text(row, QLatin1String("id"));
    c.todoId = text(row, QLatin1String("todo_id"));
    c.userId = text(row, QLatin1String("user_id"));
    c.content = text(row, QLatin1String("content"));
    c.createdAt = text(row, QLatin1String("created_at"));
    c.updatedAt = text(row, QLatin1String("updated_at"));
    return c;
}

} // namespace Projects

#include "projects/records.h"

namespace Projects {

namespace {

// Text of a column that falls back to a default when NULL or empty.
QString textOr(const Db::Row &row, int column, const QString &fallback)
{
    const QString text = row.text(column);
    return text.isEmpty() ? fallback : text;
}

} // namespace

Project Project::fromRow(const Db::Row &row)
{
    Project p;
    p.id = row.text(0);
    p.name = row.text(1);
    p.hasDescription = !row.isNull(2);
    p.description = row.text(2);
    p.color = textOr(row, 3, p.color);
    p.icon = textOr(row, 4, p.icon);
    p.archived = row.flag(5);
    p.sortOrder = int(row.integer(6));
    p.todoCount = int(row.integer(7));
    p.completedCount = int(row.integer(8));
    p.createdAt = row.text(9);
    p.updatedAt = row.text(10);
    return p;
}

ProjectColumn ProjectColumn::fromRow(const Db::Row &row)
{
    ProjectColumn c;
    c.id = row.text(0);
    c.projectId = row.text(1);
    c.name = row.text(2);
    c.color = textOr(row, 3, c.color);
    c.sortOrder = int(row.integer(4));
    c.isDefault = row.flag(5);
    c.createdAt = row.text(6);
    return c;
}

Task Task::fromRow(const Db::Row &row)
{
    Task t;
    t.id = row.text(0);
    t.projectId = row.text(1);
    t.columnId = row.text(2);
    t.userId = row.text(3);
    t.title = row.text(4);
    t.description = row.text(5);
    t.priority = textOr(row, 6, t.priority);
    t.dueDate = row.text(7);
    t.completedAt = row.text(8);
    t.sortOrder = int(row.integer(9));
    t.archived = row.flag(10);
    t.createdAt = row.text(11);
    t.updatedAt = row.text(12);
    t.subtaskCount = int(row.integer(13));
    t.completedSubtasks = int(row.integer(14));
    t.commentCount = int(row.integer(15));
    return t;
}

Subtask Subtask::fromRow(const Db::Row &row)
{
    Subtask s;
    s.id = row.text(0);
    s.todoId = row.text(1);
    s.title = row.text(2);
    s.completed = row.flag(3);
    s.sortOrder = int(row.integer(4));
    s.createdAt = row.text(5);
    return s;
}

TaskComment TaskComment::fromRow(const Db::Row &row)
{
    TaskComment c;
    c.id = row.text(0);
    c.todoId = row.text(1);
    c.userId = row.text(2);
    c.content = row.text(3);
    c.createdAt = row.text(4);
    c.updatedAt = row.text(5);
    return c;
}

} // namespace Projects

#pragma once

#include "projects/records.h"

#include <QHash>
#include <QObject>
#include <optional>

namespace Projects {

// What the board shows: its columns left to right and each column's cards
// top to bottom. Changes made while dragging or creating show here first;
// the board stores them. No SQL.
class BoardModel final : public QObject
{
    Q_OBJECT
public:
    struct Location
    {
        QString columnId;
        int index = -1;
    };

    using QObject::QObject;

    // Groups tasks by column, each group by sortOrder (stable, so equal
    // positions keep the order the database gave); tasks of columns that are
    // not on the board are left out.
    void reset(QList<ProjectColumn> columns, const QList<Task> &tasks);
    void setTasks(const QList<Task> &tasks);
    void setColumns(QList<ProjectColumn> columns);

    const QList<ProjectColumn> &columns() const { return m_columns; }
    const ProjectColumn *column(const QString &columnId) const;
    const QList<Task> &tasksIn(const QString &columnId) const;
    std::optional<Location> locate(const QString &taskId) const;
    const Task *task(const QString &taskId) const;
    int taskCount() const;

    // Moves a card in the shown board; `index` is clamped to the column.
    void moveTask(const QString &taskId, const QString &columnId, int index);
    void appendTask(const Task &task);
    void removeTask(const QString &taskId);
    // Count changes from the detail dialog; no count drops below 0.
    void adjustCounts(const QString &taskId, int subtasks, int completedSubtasks, int comments);
    void setCompletedAt(const QString &taskId, const QString &completedAt);

Q_SIGNALS:
    void columnsReset();
    void columnChanged(const QString &columnId);

private:
    Task *mutableTask(const QString &taskId);

    QList<ProjectColumn> m_columns;
    QHash<QString, QList<Task>> m_tasks;
};

} // namespace Projects

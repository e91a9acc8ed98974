/*
 * Holds the board as it is shown: columns sorted by sortOrder and a hash from each column id to
 * that column's cards in display order. reset rebuilds both and emits columnsReset, and setTasks
 * and setColumns each go through it; moveTask, appendTask, removeTask and adjustCounts edit in
 * place and emit columnChanged for each column they touch. A card's position is its index in its
 * column's list, found by locate with a scan over every column.
 */
#include "projects/boardmodel.h"

#include <algorithm>

namespace Projects {

void BoardModel::reset(QList<ProjectColumn> columns, const QList<Task> &tasks)
{
    // The copy is sorted, stable, so columns with equal sortOrder keep the order they came in.
    std::stable_sort(columns.begin(), columns.end(), [](const ProjectColumn &a, const ProjectColumn &b) {
        return a.sortOrder < b.sortOrder;
    });
    m_columns = std::move(columns);
    m_tasks.clear();
    for (const ProjectColumn &column : std::as_const(m_columns))
        m_tasks.insert(column.id, {});
    for (const Task &task : tasks) {
        // Tasks whose column is not shown find no group and are dropped here.
        const auto it = m_tasks.find(task.columnId);
        if (it != m_tasks.end())
            it->append(task);
    }
    for (QList<Task> &group : m_tasks)
        std::stable_sort(group.begin(), group.end(),
                         [](const Task &a, const Task &b) { return a.sortOrder < b.sortOrder; });
    Q_EMIT columnsReset();
}

void BoardModel::setTasks(const QList<Task> &tasks)
{
    // Keeps the columns and regroups the new tasks under them.
    reset(m_columns, tasks);
}

void BoardModel::setColumns(QList<ProjectColumn> columns)
{
    // Gathers the current cards; those whose column is missing from the new list are then dropped
    // by reset.
    QList<Task> tasks;
    for (const ProjectColumn &column : std::as_const(m_columns))
        tasks += m_tasks.value(column.id);
    reset(std::move(columns), tasks);
}

const ProjectColumn *BoardModel::column(const QString &columnId) const
{
    for (const ProjectColumn &column : m_columns) {
        if (column.id == columnId)
            return &column;
    }
    return nullptr;
}

const QList<Task> &BoardModel::tasksIn(const QString &columnId) const
{
    // An unknown column gets a reference to one shared empty list that lives for the whole
    // program.
    static const QList<Task> none;
    const auto it = m_tasks.constFind(columnId);
    return it == m_tasks.constEnd() ? none : *it;
}

std::optional<BoardModel::Location> BoardModel::locate(const QString &taskId) const
{
    // Returns the first match found; the cost grows with the number of cards on the board.
    for (auto it = m_tasks.constBegin(); it != m_tasks.constEnd(); ++it) {
        for (qsizetype i = 0; i < it->size(); ++i) {
            if (it->at(i).id == taskId)
                return Location{it.key(), int(i)};
        }
    }
    return std::nullopt;
}

const Task *BoardModel::task(const QString &taskId) const
{
    const std::optional<Location> where = locate(taskId);
    return where ? &m_tasks[where->columnId].at(where->index) : nullptr;
}

Task *BoardModel::mutableTask(const QString &taskId)
{
    const std::optional<Location> where = locate(taskId);
    return where ? &m_tasks[where->columnId][where->index] : nullptr;
}

int BoardModel::taskCount() const
{
    int count = 0;
    for (const QList<Task> &group : m_tasks)
        count += int(group.size());
    return count;
}

void BoardModel::moveTask(const QString &taskId, const QString &columnId, int index)
{
    const std::optional<Location> from = locate(taskId);
    if (!from || !m_tasks.contains(columnId))
        return;
    // The card is taken out before it is inserted, so within one column the index counts positions
    // without it: moving index 0 to 2 in A, B, C gives B, C, A.
    Task task = m_tasks[from->columnId].takeAt(from->index);
    task.columnId = columnId;
    QList<Task> &target = m_tasks[columnId];
    // Out-of-range indexes are clamped: 10 in a column of 2 cards inserts at 2, and −1 at 0.
    target.insert(std::clamp<qsizetype>(index, 0, target.size()), task);
    Q_EMIT columnChanged(from->columnId);
    // A move within one column emits only once.
    if (columnId != from->columnId)
        Q_EMIT columnChanged(columnId);
}

void BoardModel::appendTask(const Task &task)
{
    const auto it = m_tasks.find(task.columnId);
    // A card for a column the model does not hold is not added and nothing is emitted.
    if (it == m_tasks.end())
        return;
    it->append(task);
    Q_EMIT columnChanged(task.columnId);
}

void BoardModel::removeTask(const QString &taskId)
{
    const std::optional<Location> where = locate(taskId);
    if (!where)
        return;
    m_tasks[where->columnId].removeAt(where->index);
    Q_EMIT columnChanged(where->columnId);
}

void BoardModel::adjustCounts(const QString &taskId, int subtasks, int completedSubtasks, int comments)
{
    Task *task = mutableTask(taskId);
    if (!task)
        return;
    // Each count is floored at zero: 1 with a change of −3 becomes 0.
    task->subtaskCount = qMax(0, task->subtaskCount + subtasks);
    task->completedSubtasks = qMax(0, task->completedSubtasks + completedSubtasks);
    task->commentCount = qMax(0, task->commentCount + comments);
    Q_EMIT columnChanged(task->columnId);
}

void BoardModel::setCompletedAt(const QString &taskId, const QString &completedAt)
{
    // No signal is emitted here; the view is not told of the new stamp.
    if (Task *task = mutableTask(taskId))
        task->completedAt = completedAt;
}

} // namespace Projects

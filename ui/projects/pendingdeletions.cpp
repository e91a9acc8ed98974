/*
 * Keeps a process-wide record of items whose deletion can still be undone, and filters every list
 * the module loads through it. hold, holdSubtask and holdComment add an id, and for subtasks and
 * comments also keep the record so task counts can be lowered. release forgets the id. restore
 * releases it and emits restored so open views reload. deferred wraps an id into an undo toast's
 * deletion: undo calls restore, and commit awaits the row deletion and then releases the id.
 */
#include "projects/pendingdeletions.h"

#include <QHash>
#include <QSet>

namespace Projects::Pending {

namespace {

struct Held
{
    QSet<QString> ids;
    QHash<QString, Subtask> subtasks;
    QHash<QString, TaskComment> comments;
};

// Releasing only after the await keeps the item filtered out for as long as its rows exist;
// releasing first would let a reload in between show it again.
QCoro::Task<void> deleteThenRelease(std::function<QCoro::Task<void>()> deleteRows, QString id)
{
    co_await deleteRows();
    release(id);
}

// One UI thread: no locking.
Held &held()
{
    // Function-local static, built on the first call and kept for the rest of the process.
    static Held state;
    return state;
}

template <typename T> QList<T> withoutHeld(QList<T> items)
{
    // removeIf keeps the order of the remaining items; T needs an `id` member.
    items.removeIf([](const T &item) { return isHeld(item.id); });
    return items;
}

} // namespace

void hold(const QString &id)
{
    held().ids.insert(id);
}

void holdSubtask(const Subtask &subtask)
{
    held().ids.insert(subtask.id);
    held().subtasks.insert(subtask.id, subtask);
}

void holdComment(const TaskComment &comment)
{
    held().ids.insert(comment.id);
    held().comments.insert(comment.id, comment);
}

void release(const QString &id)
{
    // Removing from all three maps works for any kind of held id; an id that is not held changes
    // nothing.
    held().ids.remove(id);
    held().subtasks.remove(id);
    held().comments.remove(id);
}

void restore(const QString &id)
{
    release(id);
    // Released before the signal, so the reloads it triggers no longer filter the item out.
    Q_EMIT notifier().restored(id);
}

Common::UndoableDeletion deferred(const QString &id, const QString &name,
                                  std::function<QCoro::Task<void>()> deleteRows)
{
    Common::UndoableDeletion deletion;
    deletion.name = name;
    // Nothing was deleted yet: the open views read their lists again and
    // show the item where it was.
    deletion.undo = [id] { restore(id); };
    // commit owns its own moved-in copy of deleteRows, and each call starts the deletion
    // coroutine.
    deletion.commit = [id, deleteRows = std::move(deleteRows)] { return deleteThenRelease(deleteRows, id); };
    return deletion;
}

Notifier &notifier()
{
    static Notifier instance;
    return instance;
}

bool isHeld(const QString &id)
{
    return held().ids.contains(id);
}

QList<Project> projects(QList<Project> projects)
{
    return withoutHeld(std::move(projects));
}

QList<ProjectColumn> columns(QList<ProjectColumn> columns)
{
    return withoutHeld(std::move(columns));
}

QList<Task> tasks(QList<Task> tasks)
{
    // A task is dropped if it is held itself or if its column is held.
    tasks.removeIf([](const Task &task) { return isHeld(task.id) || isHeld(task.columnId); });
    // Each held subtask lowers its task's subtaskCount by one, and completedSubtasks too if it was
    // completed; qMax stops at zero. Example: 3 subtasks with 2 completed, one completed subtask
    // held → 2 and 1.
    for (const Subtask &subtask : std::as_const(held().subtasks)) {
        for (Task &task : tasks) {
            if (task.id != subtask.todoId)
                continue;
            task.subtaskCount = qMax(0, task.subtaskCount - 1);
            if (subtask.completed)
                task.completedSubtasks = qMax(0, task.completedSubtasks - 1);
        }
    }
    // Likewise each held comment lowers its task's commentCount by one, never below zero.
    for (const TaskComment &comment : std::as_const(held().comments)) {
        for (Task &task : tasks) {
            if (task.id == comment.todoId)
                task.commentCount = qMax(0, task.commentCount - 1);
        }
    }
    return tasks;
}

QList<Subtask> subtasks(QList<Subtask> subtasks)
{
    return withoutHeld(std::move(subtasks));
}

QList<TaskComment> comments(QList<TaskComment> comments)
{
    return withoutHeld(std::move(comments));
}

} // namespace Projects::Pending

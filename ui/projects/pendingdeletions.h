#pragma once

#include "common/undoqueue.h"
#include "projects/records.h"

#include <QObject>
#include <functional>

namespace Projects::Pending {

// What the user deleted in this module and may still take back. The rows
// stay in the database until the undo window closes; meanwhile every list
// the module shows leaves them out, also in a view opened afresh (the
// window outlives the view that started it). Ids are unique across tables.

void hold(const QString &id); // a project, column or task
void holdSubtask(const Subtask &subtask);
void holdComment(const TaskComment &comment);
// The rows are gone: the window closed.
void release(const QString &id);
// Undo: the item shows again. Every open view of the module reloads (the
// one that deleted it may be gone), so it comes back where it was.
void restore(const QString &id);
bool isHeld(const QString &id);

// The undo toast's deletion for a held item: Undo restores it; when the
// window closes `deleteRows` runs and the item is released.
Common::UndoableDeletion deferred(const QString &id, const QString &name,
                                  std::function<QCoro::Task<void>()> deleteRows);

// Tells the open views that something came back.
class Notifier final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void restored(const QString &id);
};
Notifier &notifier();

QList<Project> projects(QList<Project> projects);
QList<ProjectColumn> columns(QList<ProjectColumn> columns);
// Without held tasks and the tasks of held columns; the counts leave out
// held subtasks and comments.
QList<Task> tasks(QList<Task> tasks);
QList<Subtask> subtasks(QList<Subtask> subtasks);
QList<TaskComment> comments(QList<TaskComment> comments);

} // namespace Projects::Pending

#pragma once

#include "common/busyset.h"
#include "common/toasts.h"
#include "projects/records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace Db {
class Database;
}

namespace Projects {

class BoardModel;

// The data side of "Task Details": one task's subtasks and comments. Each
// change shows only after its statement succeeded, and the task's card on
// the board (`cards`, may be null) follows without a reload. A removed
// subtask or comment leaves at once and its row stays until the undo window
// closes; Undo brings it back in its place (the open views read their lists
// again). No widgets.
class TaskDetailController final : public QObject
{
    Q_OBJECT
public:
    TaskDetailController(Db::Database &db, QString userId, Task task, BoardModel *cards,
                         Common::Toasts &toasts, QObject *parent = nullptr);

    const Task &task() const { return m_task; }
    const QList<Subtask> &subtasks() const { return m_subtasks; }
    const QList<TaskComment> &comments() const { return m_comments; }
    bool isLoaded() const { return m_loaded; }

    // Either read failing leaves both lists empty.
    QCoro::Task<void> load();
    // Answer whether the text was stored (the field empties then). Blank
    // texts and a repeat while the first is stored are ignored.
    QCoro::Task<bool> addSubtask(QString title);
    QCoro::Task<bool> postComment(QString content);
    QCoro::Task<void> toggleSubtask(QString subtaskId);
    // Leaves the list at once; the toast offers Undo.
    void removeSubtask(const QString &subtaskId);
    void removeComment(const QString &commentId);

Q_SIGNALS:
    void loaded();
    void subtasksChanged();
    void commentsChanged();

private:
    void adjustCard(int subtasks, int completedSubtasks, int comments);

    Db::Database &m_db;
    QString m_userId;
    Task m_task;
    QPointer<BoardModel> m_cards;
    Common::Toasts &m_toasts;
    QList<Subtask> m_subtasks;
    QList<TaskComment> m_comments;
    Common::BusySet m_busy; // writes in flight, by action
    bool m_loaded = false;
};

} // namespace Projects

#pragma once

#include "common/busyset.h"

#include "common/modaldialog.h"
#include "projects/records.h"

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace Db {
class Database;
}

namespace Projects {

// "Task Details": the task's title, priority, due date and description, its
// subtasks (toggle, add, remove, progress) and its comments (post, delete).
// Each change is shown only after its statement succeeded and reported
// through `countsChanged` so the board's card follows without a reload.
class TaskDetailDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    TaskDetailDialog(Db::Database &db, QString userId, const Task &task, QWidget *anchor);

    const Task &task() const { return m_task; }
    const QList<Subtask> &subtasks() const { return m_subtasks; }
    const QList<TaskComment> &comments() const { return m_comments; }
    QLineEdit *subtaskField() const { return m_subtaskField; }
    QPushButton *addSubtaskButton() const { return m_addSubtask; }
    QPlainTextEdit *commentField() const { return m_commentField; }
    QPushButton *postCommentButton() const { return m_postComment; }
    QLabel *subtaskHeading() const { return m_subtaskHeading; }
    QProgressBar *progressBar() const { return m_progress; }

    QCoro::Task<void> load();
    bool isLoaded() const { return m_loaded; }
    QCoro::Task<void> addSubtask();
    QCoro::Task<void> toggleSubtask(QString subtaskId);
    QCoro::Task<void> removeSubtask(QString subtaskId);
    QCoro::Task<void> postComment();
    QCoro::Task<void> removeComment(QString commentId);

Q_SIGNALS:
    void countsChanged(const QString &taskId, int subtasks, int completedSubtasks, int comments);
    void editRequested(const Projects::Task &task);
    void deleteRequested(const Projects::Task &task);
    void loaded();

private:
    void rebuildSubtasks();
    void rebuildComments();

    Db::Database &m_db;
    QString m_userId;
    Task m_task;
    QList<Subtask> m_subtasks;
    QList<TaskComment> m_comments;
    Common::BusySet m_busy; // writes in flight, by action
    bool m_loaded = false;

    QLabel *m_subtaskHeading;
    QProgressBar *m_progress;
    QVBoxLayout *m_subtaskRows;
    QLineEdit *m_subtaskField;
    QPushButton *m_addSubtask;
    QLabel *m_commentHeading;
    QVBoxLayout *m_commentRows;
    QPlainTextEdit *m_commentField;
    QPushButton *m_postComment;
};

} // namespace Projects

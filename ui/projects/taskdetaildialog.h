#pragma once

#include "common/modaldialog.h"
#include "projects/records.h"

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace Projects {

class TaskDetailController;

// "Task Details": the task's title, priority, due date and description, its
// subtasks (toggle, add, remove, progress) and its comments (post, delete).
// Draws the controller's lists and forwards the user's actions to it.
class TaskDetailDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    // Takes ownership of the controller.
    TaskDetailDialog(TaskDetailController *controller, QWidget *anchor);

    TaskDetailController *controller() const { return m_controller; }
    const Task &task() const;
    QLineEdit *subtaskField() const { return m_subtaskField; }
    QPushButton *addSubtaskButton() const { return m_addSubtask; }
    QPlainTextEdit *commentField() const { return m_commentField; }
    QPushButton *postCommentButton() const { return m_postComment; }
    QLabel *subtaskHeading() const { return m_subtaskHeading; }
    QProgressBar *progressBar() const { return m_progress; }

    // The texts in the fields; each field empties once its text is stored.
    QCoro::Task<void> addSubtask();
    QCoro::Task<void> postComment();

Q_SIGNALS:
    void editRequested(const Projects::Task &task);
    void deleteRequested(const Projects::Task &task);

private:
    void rebuildSubtasks();
    void rebuildComments();
    // Rows are rebuilt after each change; Tab keeps the order they are seen in.
    void orderTabs();

    TaskDetailController *m_controller;
    QWidget *m_scroll;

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

#pragma once

#include "projects/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Projects {

// A task's checklist of subtasks and its comment thread. SQL only.
class TaskDetailStore final
{
public:
    explicit TaskDetailStore(Db::Database &db) : m_db(db) {}

    QCoro::Task<QList<Subtask>> listSubtasks(QString taskId);
    // Every subtask takes the column defaults: open, position 0.
    QCoro::Task<Subtask> createSubtask(QString taskId, QString title);
    QCoro::Task<void> updateSubtask(QString subtaskId, std::optional<bool> completed,
                                    std::optional<QString> title);
    QCoro::Task<void> deleteSubtask(QString subtaskId);

    // Oldest first.
    QCoro::Task<QList<TaskComment>> listComments(QString taskId);
    QCoro::Task<TaskComment> createComment(QString taskId, QString userId, QString content);
    QCoro::Task<void> deleteComment(QString commentId);

private:
    Db::Database &m_db;
};

} // namespace Projects

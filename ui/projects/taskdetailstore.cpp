#include "projects/taskdetailstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

namespace Projects {

using Common::sqlValues;

QCoro::Task<QList<Subtask>> TaskDetailStore::listSubtasks(QString taskId)
{
    co_return co_await m_db.select<Subtask>(
        QStringLiteral("SELECT * FROM subtasks WHERE todo_id = $1 ORDER BY sort_order"), sqlValues(taskId));
}

QCoro::Task<Subtask> TaskDetailStore::createSubtask(QString taskId, QString title)
{
    Subtask subtask;
    subtask.id = Db::newId();
    subtask.todoId = taskId;
    subtask.title = title;
    subtask.createdAt = Db::nowIso();
    const Db::Params values = sqlValues(subtask.id, taskId, title);
    co_await m_db.execute(QStringLiteral("INSERT INTO subtasks (id, todo_id, title) VALUES ($1,$2,$3)"),
                          values);
    co_return subtask;
}

QCoro::Task<void> TaskDetailStore::updateSubtask(QString subtaskId, std::optional<bool> completed,
                                                 std::optional<QString> title)
{
    if (completed) {
        const Db::Params values = sqlValues(*completed ? 1 : 0, subtaskId);
        co_await m_db.execute(QStringLiteral("UPDATE subtasks SET completed = $1 WHERE id = $2"), values);
    }
    if (title) {
        const Db::Params values = sqlValues(*title, subtaskId);
        co_await m_db.execute(QStringLiteral("UPDATE subtasks SET title = $1 WHERE id = $2"), values);
    }
}

QCoro::Task<void> TaskDetailStore::deleteSubtask(QString subtaskId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM subtasks WHERE id = $1"), sqlValues(subtaskId));
}

QCoro::Task<QList<TaskComment>> TaskDetailStore::listComments(QString taskId)
{
    co_return co_await m_db.select<TaskComment>(
        QStringLiteral("SELECT * FROM todo_comments WHERE todo_id = $1 ORDER BY created_at"),
        sqlValues(taskId));
}

QCoro::Task<TaskComment> TaskDetailStore::createComment(QString taskId, QString userId, QString content)
{
    TaskComment comment;
    comment.id = Db::newId();
    comment.todoId = taskId;
    comment.userId = userId;
    comment.content = content;
    comment.createdAt = comment.updatedAt = Db::nowIso();
    const Db::Params values =
        sqlValues(comment.id, taskId, userId, content, comment.createdAt, comment.updatedAt);
    co_await m_db.execute(
        QStringLiteral("INSERT INTO todo_comments (id, todo_id, user_id, content, created_at, "
                       "updated_at) VALUES ($1,$2,$3,$4,$5,$6)"),
        values);
    co_return comment;
}

QCoro::Task<void> TaskDetailStore::deleteComment(QString commentId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM todo_comments WHERE id = $1"), sqlValues(commentId));
}

} // namespace Projects

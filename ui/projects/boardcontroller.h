#pragma once

#include "common/toasts.h"
#include "projects/boardmodel.h"
#include "projects/records.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

namespace Db {
class Database;
}

namespace Projects {

struct TaskForm;

// The board's data side: loads the project, its columns and tasks into the
// board model, stores what the user changed (optimistically shown in the
// model first), and reloads where the database decides. No widgets; the
// board view calls it and draws the model.
class BoardController final : public QObject
{
    Q_OBJECT
public:
    BoardController(Db::Database &db, QString userId, QString projectId, QObject *parent = nullptr);

    BoardModel &model() { return m_model; }
    const std::optional<Project> &project() const { return m_project; }
    bool isLoading() const { return m_loading; }
    const QString &projectId() const { return m_projectId; }

    // Reads project, columns and tasks; each read's failure only empties its part.
    QCoro::Task<void> load();
    QCoro::Task<void> reloadTasks();
    QCoro::Task<void> reloadColumns(bool withTasks);

    // Answers whether the change was stored (the dialog stays open when not).
    QCoro::Task<bool> saveColumn(QString columnId, QString name, QString color);
    // With toasts set, a column or task leaves the board at once and its rows
    // stay until the undo window closes (Deleted "<name>" · Undo); Undo shows
    // it again where it was. Without toasts it is deleted at once.
    void setToasts(Common::Toasts *toasts) { m_toasts = toasts; }
    QCoro::Task<void> deleteColumn(QString columnId);

    // Shows a provisional card at once, stores the task (complete when made
    // straight into the done column) and reloads. One create at a time:
    // answers false without doing anything while another is being stored.
    bool canCreate() const { return !m_creating; }
    QCoro::Task<void> createTask(QString columnId, TaskForm form);
    QCoro::Task<bool> updateTask(QString taskId, TaskForm form);
    // Removes the card at once; reloads when the delete fails.
    QCoro::Task<void> deleteTask(QString taskId);

    // Moves a card to the end of another column and stores it.
    void moveTaskToColumn(const QString &taskId, const QString &columnId);
    // Stores the model's position of a moved card, with the completion stamp
    // that moving into or out of the done column gives it.
    QCoro::Task<void> storeMove(QString taskId, QString originColumnId);

    // The card shown while a new task is being stored has no row yet.
    static bool isProvisional(const QString &taskId);

Q_SIGNALS:
    void loaded();
    void tasksReloaded();
    // A dropped or moved card has been stored (with its completion stamp).
    void taskMoveStored(const QString &taskId);

private:
    Common::UndoableDeletion pendingDeletion(const QString &name, const QString &id, bool column);
    static QCoro::Task<void> commitDeletion(Db::Database &db, QString id, bool column);
    QCoro::Task<void> deleteColumnNow(QString columnId);
    QCoro::Task<void> deleteTaskNow(QString taskId);

    Db::Database &m_db;
    Common::Toasts *m_toasts = nullptr;
    QString m_userId;
    QString m_projectId;
    std::optional<Project> m_project;
    BoardModel m_model;
    bool m_loading = true;
    bool m_creating = false;
};

} // namespace Projects

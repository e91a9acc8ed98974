/*
 * Drives a project board's data: it reads the project, columns and tasks into the BoardModel,
 * shows each user change in that model first, then writes it through BoardStore and reloads the
 * part the database decides. Every coroutine that uses members after an await holds a ViewGuard
 * and stops once the controller is gone. With toasts set, deletions go through the Pending module:
 * the id is held so reloads leave it out, and the SQL delete runs only from the deferred callback
 * that pendingDeletion builds. Each write is wrapped by Common::attempt with a logged Failure, so
 * a failed write reaches the caller as false or an empty optional.
 */
#include "projects/boardcontroller.h"

#include "common/guard.h"
#include "common/report.h"
#include "db/database.h"
#include "projects/boardstore.h"
#include "projects/completionrule.h"
#include "projects/pendingdeletions.h"
#include "projects/projectstore.h"
#include "projects/taskdialog.h"

#include <QDateTime>
#include <QLoggingCategory>

// The category that logged() below reports every board failure under.
Q_LOGGING_CATEGORY(lcBoard, "quillnest.projects.board")

namespace Projects {

namespace {

using namespace Qt::StringLiterals;

// The board's failures are only logged: the module shows no error toasts.
Common::Failure logged(const QString &action)
{
    // The Failure carries only the category and the action; its last field is an empty string.
    return {lcBoard(), action, QString()};
}

std::optional<QString> textOrNull(const QString &text)
{
    // Empty text becomes nullopt, not an empty string, for the nullable patch fields below.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

TaskPatch taskChanges(const TaskForm &form)
{
    // Only these four fields are assigned; completion, sort order, column and archived stay unset
    // in this patch.
    TaskPatch patch;
    patch.title = form.title;
    patch.description = textOrNull(form.description);
    patch.priority = form.priority;
    patch.dueDate = textOrNull(form.dueDate);
    return patch;
}

// A stamp string, or null to clear it.
TaskPatch completionChange(const QJsonValue &value)
{
    TaskPatch patch;
    // Any non-string value, such as a JSON null from the completion rule, becomes nullopt, which
    // clears the stamp.
    patch.completedAt = value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    return patch;
}

NewTask newTask(const QString &projectId, const QString &columnId, const TaskForm &form)
{
    // Fields are passed through raw; per NewTask, BoardStore stores an empty description or due
    // date as NULL and an empty priority as medium.
    return NewTask{projectId, columnId, form.title, form.description, form.priority, form.dueDate};
}

// A new task, and its completion stamp when it is made into the done column.
QCoro::Task<void> storeNewTask(Db::Database &db, QString userId, NewTask task,
                               std::optional<QJsonValue> completion)
{
    BoardStore board(db);
    // The stamp needs the id the insert generated, so it is a second update after the create,
    // under the caller's single attempt.
    const Task created = co_await board.createTask(userId, task);
    if (completion)
        co_await board.updateTask(created.id, completionChange(*completion));
}

QCoro::Task<void> storeColumn(Db::Database &db, QString projectId, QString columnId, QString name,
                              QString color)
{
    BoardStore board(db);
    // An empty id means the dialog was creating a column rather than editing one.
    if (columnId.isEmpty())
        co_await board.createColumn(projectId, name, color);
    else
        co_await board.updateColumn(columnId, name, color);
}

QCoro::Task<void> storeMovedTask(Db::Database &db, QString taskId, QString columnId, int index,
                                 std::optional<QJsonValue> completion)
{
    BoardStore board(db);
    // The position is written first, then the stamp; a failure in either ends the whole call under
    // the caller's attempt.
    co_await board.moveTask(taskId, columnId, index);
    if (completion)
        co_await board.updateTask(taskId, completionChange(*completion));
}

// Every task on the board, column by column.
QList<Task> allTasks(const BoardModel &model)
{
    QList<Task> tasks;
    // Collected in the model's column order; tasks of columns the model does not hold are not in
    // it and so are not returned.
    for (const ProjectColumn &column : model.columns())
        tasks += model.tasksIn(column.id);
    return tasks;
}

// The answer of an action that has nothing left to wait for.
QCoro::Task<void> settled()
{
    // Lets deleteColumn and deleteTask return an already finished task on the undo path, where the
    // real work waits in the deferred commit.
    co_return;
}

} // namespace

Common::UndoableDeletion BoardController::pendingDeletion(const QString &name, const QString &id, bool column)
{
    // The callback captures the database pointer, id and flag but not this, so the commit can
    // still run after this controller is destroyed.
    Db::Database *db = &m_db;
    return Pending::deferred(id, name, [db, id, column] { return commitDeletion(*db, id, column); });
}

// Static, so it needs only the database; a failure is only logged and nothing is reloaded.
QCoro::Task<void> BoardController::commitDeletion(Db::Database &db, QString id, bool column)
{
    BoardStore board(db);
    // One statement each: the column's tasks, and a task's subtasks, comments
    // and labels go with it by the schema's cascades.
    if (column)
        co_await Common::attempt(board.deleteColumn(id), logged(u"deleting column"_s));
    else
        co_await Common::attempt(board.deleteTask(id), logged(u"deleting task"_s));
}

BoardController::BoardController(Db::Database &db, QString userId, QString projectId, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_projectId(std::move(projectId))
{
    // Something deleted came back (here or on a board closed since).
    connect(&Pending::notifier(), &Pending::Notifier::restored, this, [this](const QString &id) {
        // A restored project reloads everything; any other restore, while a project is shown,
        // refetches columns and then tasks so the returned column or card appears again.
        if (id == m_projectId)
            load();
        else if (m_project)
            reloadColumns(true);
    });
}

bool BoardController::isProvisional(const QString &taskId)
{
    // createTask builds these ids as temp- followed by a millisecond count.
    return taskId.startsWith(QLatin1String("temp-"));
}

QCoro::Task<void> BoardController::load()
{
    // Checked after the awaits: if the controller was destroyed while reading, no member is
    // touched.
    const Common::ViewGuard<BoardController> guard(this);
    ProjectStore projects(m_db);
    BoardStore board(m_db);
    // The three reads run together; each one's failure only empties its part.
    auto projectRead =
        Common::attempt(projects.getProject(m_projectId, m_userId), logged(u"loading project"_s));
    auto columnRead = Common::attempt(board.listColumns(m_projectId), logged(u"loading columns"_s));
    auto taskRead = Common::attempt(board.listTasks(m_projectId), logged(u"loading tasks"_s));
    // The outer optional is empty when the read failed and the inner one when there is no such
    // project; value_or below folds both into "no project".
    const std::optional<std::optional<Project>> project = co_await std::move(projectRead);
    const std::optional<QList<ProjectColumn>> columns = co_await std::move(columnRead);
    const std::optional<QList<Task>> tasks = co_await std::move(taskRead);
    if (!guard)
        co_return;
    // Cleared even when the project is missing, so the view can leave its loading page for the
    // not-found page.
    m_loading = false;
    m_project = project.value_or(std::nullopt);
    if (m_project && Pending::isHeld(m_project->id))
        m_project.reset(); // deleted, waiting in the undo window
    // Without a project the model keeps what it held; otherwise Pending filters the fresh lists
    // before the reset, as every reload does.
    if (m_project)
        m_model.reset(Pending::columns(columns.value_or(QList<ProjectColumn>())),
                      Pending::tasks(tasks.value_or(QList<Task>())));
    Q_EMIT loaded();
}

QCoro::Task<void> BoardController::reloadTasks()
{
    const Common::ViewGuard<BoardController> guard(this);
    BoardStore board(m_db);
    const std::optional<QList<Task>> tasks =
        co_await Common::attempt(board.listTasks(m_projectId), logged(u"reloading tasks"_s));
    if (!guard)
        co_return;
    // A failed read keeps the current cards, but tasksReloaded is still emitted.
    if (tasks)
        m_model.setTasks(Pending::tasks(*tasks));
    Q_EMIT tasksReloaded();
}

QCoro::Task<void> BoardController::reloadColumns(bool withTasks)
{
    const Common::ViewGuard<BoardController> guard(this);
    BoardStore board(m_db);
    const std::optional<QList<ProjectColumn>> columns =
        co_await Common::attempt(board.listColumns(m_projectId), logged(u"reloading columns"_s));
    if (!guard)
        co_return;
    // A failed read keeps the current columns; with withTasks the task reload runs even then.
    if (columns)
        m_model.setColumns(Pending::columns(*columns));
    if (withTasks)
        co_await reloadTasks();
}

QCoro::Task<bool> BoardController::saveColumn(QString columnId, QString name, QString color)
{
    const Common::ViewGuard<BoardController> guard(this);
    // storeColumn picks create or update by whether columnId is empty.
    const bool saved = co_await Common::attempt(storeColumn(m_db, m_projectId, columnId, name, color),
                                                logged(u"saving column"_s));
    // Columns only: setColumns keeps the model's cards and regroups them under the new column
    // list.
    if (guard && saved)
        co_await reloadColumns(false);
    co_return saved;
}

QCoro::Task<void> BoardController::deleteColumn(QString columnId)
{
    const ProjectColumn *column = m_model.column(columnId);
    // Without toasts, or for a column the model does not hold, the column is deleted at once.
    if (!m_toasts || !column)
        return deleteColumnNow(std::move(columnId));
    const QString name = column->name; // the model's copy goes with the reset
    // Held before the reset so that Pending::columns leaves it out just below.
    Pending::hold(columnId);
    // The model drops the tasks of columns that are not on the board.
    m_model.reset(Pending::columns(m_model.columns()), allTasks(m_model));
    m_toasts->offerUndo(pendingDeletion(name, columnId, true));
    return settled();
}

// Columns and tasks are refetched whether or not the delete succeeded.
QCoro::Task<void> BoardController::deleteColumnNow(QString columnId)
{
    const Common::ViewGuard<BoardController> guard(this);
    BoardStore board(m_db);
    co_await Common::attempt(board.deleteColumn(columnId), logged(u"deleting column"_s));
    if (guard)
        co_await reloadColumns(true);
}

QCoro::Task<void> BoardController::createTask(QString columnId, TaskForm form)
{
    // A blank title, or a create still being stored, returns at once with nothing shown.
    if (form.title.trimmed().isEmpty() || m_creating)
        co_return;
    const Common::ViewGuard<BoardController> guard(this);
    // Set before the first await and cleared only after the reload, so canCreate stays false
    // across both the store and the refetch.
    m_creating = true;
    Task provisional;
    // Example: a millisecond count of 1234 gives the id temp-1234, which isProvisional recognises.
    provisional.id = QStringLiteral("temp-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    provisional.projectId = m_projectId;
    provisional.columnId = columnId;
    provisional.title = form.title;
    provisional.description = form.description;
    provisional.priority = form.priority;
    provisional.dueDate = form.dueDate;
    // appendTask drops the card if the column is not in the model.
    m_model.appendTask(provisional);
    // A task made straight into the done column is complete.
    const std::optional<QJsonValue> completion =
        m_model.column(columnId) ? completedAtOnCreate(*m_model.column(columnId), Db::nowIso())
                                 : std::nullopt;
    // The result is ignored: either way the reload below replaces the model's cards with the
    // stored ones, so the provisional card goes.
    co_await Common::attempt(storeNewTask(m_db, m_userId, newTask(m_projectId, columnId, form), completion),
                             logged(u"creating task"_s));
    if (!guard)
        co_return;
    co_await reloadTasks();
    if (guard)
        m_creating = false;
}

QCoro::Task<bool> BoardController::updateTask(QString taskId, TaskForm form)
{
    const Common::ViewGuard<BoardController> guard(this);
    BoardStore board(m_db);
    // Writes title, description, priority and due date; on failure the model is left as it was and
    // false goes back to the dialog.
    const bool saved =
        co_await Common::attempt(board.updateTask(taskId, taskChanges(form)), logged(u"updating task"_s));
    if (guard && saved)
        co_await reloadTasks();
    co_return saved;
}

QCoro::Task<void> BoardController::deleteTask(QString taskId)
{
    const Task *task = m_model.task(taskId);
    // A provisional card has no row yet, so it takes the immediate path instead of an undo window.
    if (!m_toasts || !task || isProvisional(taskId))
        return deleteTaskNow(std::move(taskId));
    const QString title = task->title;
    // Held before removal so that later reloads keep the card off the board through
    // Pending::tasks.
    Pending::hold(taskId);
    m_model.removeTask(taskId);
    m_toasts->offerUndo(pendingDeletion(title, taskId, false));
    return settled();
}

QCoro::Task<void> BoardController::deleteTaskNow(QString taskId)
{
    const Common::ViewGuard<BoardController> guard(this);
    // Removed before the write; only a failed delete reloads, which brings the card back.
    m_model.removeTask(taskId);
    BoardStore board(m_db);
    const bool deleted = co_await Common::attempt(board.deleteTask(taskId), logged(u"deleting task"_s));
    if (guard && !deleted)
        co_await reloadTasks();
}

void BoardController::moveTaskToColumn(const QString &taskId, const QString &columnId)
{
    // A missing card, or a move into the column it is already in, does nothing.
    const std::optional<BoardModel::Location> from = m_model.locate(taskId);
    if (!from || from->columnId == columnId)
        return;
    // The index is the target's current card count, so the card lands at the end: a column with 3
    // cards puts it at index 3.
    m_model.moveTask(taskId, columnId, int(m_model.tasksIn(columnId).size()));
    // storeMove reads the new position back from the model, so the model move must come first.
    storeMove(taskId, from->columnId);
}

QCoro::Task<void> BoardController::storeMove(QString taskId, QString originColumnId)
{
    // These lookups run before any await, while the model still shows this move; provisional cards
    // are never stored.
    const std::optional<BoardModel::Location> where = m_model.locate(taskId);
    const Task *task = m_model.task(taskId);
    const ProjectColumn *from = m_model.column(originColumnId);
    if (!where || !task || isProvisional(taskId))
        co_return;
    const ProjectColumn *to = m_model.column(where->columnId);
    // No stamp change when either the origin or the target column is no longer in the model.
    const std::optional<QJsonValue> completion =
        from && to ? completedAtAfterMove(*task, *from, *to, Db::nowIso()) : std::nullopt;
    const Common::ViewGuard<BoardController> guard(this);
    // The card's index in its column becomes its stored sort_order; no other card's order is
    // rewritten.
    const bool stored =
        co_await Common::attempt(storeMovedTask(m_db, taskId, where->columnId, where->index, completion),
                                 logged(u"storing task move"_s));
    if (!guard)
        co_return;
    // The stamp is copied only when stored; a JSON null gives toString() an empty string, clearing
    // the shown stamp.
    if (stored && completion)
        m_model.setCompletedAt(taskId, completion->toString());
    // Emitted even when the store failed, so the view can refresh the card either way.
    Q_EMIT taskMoveStored(taskId);
}

} // namespace Projects

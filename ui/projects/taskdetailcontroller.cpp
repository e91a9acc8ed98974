/*
 * Runs the detail view of one task. It loads the task's subtasks and comments, adds, toggles and
 * removes them, and keeps the card counts in BoardModel in step through adjustCard. Writes go
 * through TaskDetailStore. Each coroutine holds a ViewGuard and changes no state after an await if
 * the controller has been destroyed in the meantime. Removals take effect at once in the lists,
 * and the item is handed to Pending; the row is deleted only when the undo toast's window closes.
 * If the item is restored, the restored signal reloads both lists.
 */
#include "projects/taskdetailcontroller.h"

#include "common/guard.h"
#include "common/report.h"
#include "projects/boardmodel.h"
#include "projects/pendingdeletions.h"
#include "projects/taskdetailstore.h"

#include <QLoggingCategory>

// Log category for the detail dialog's failures and load errors.
Q_LOGGING_CATEGORY(lcTaskDetails, "quillnest.projects.details")

namespace Projects {

namespace {

using namespace Qt::StringLiterals;

// The longest comment text an undo toast quotes, in characters.
constexpr int kCommentNameChars = 40;

// Failures of the detail dialog are silent: a log line, no toast.
Common::Failure logged(const QString &action)
{
    return {lcTaskDetails(), action, QString()};
}

// Runs when the undo window closes; failures are only logged.
QCoro::Task<void> deleteRow(Db::Database &db, QString id, bool subtask)
{
    TaskDetailStore store(db);
    if (subtask)
        co_await Common::attempt(store.deleteSubtask(id), logged(u"removing subtask"_s));
    else
        co_await Common::attempt(store.deleteComment(id), logged(u"deleting comment"_s));
}

Common::UndoableDeletion deferredDeletion(Db::Database &db, const QString &id, const QString &name,
                                          bool subtask)
{
    // The callable runs later, when the undo window closes, so it holds a pointer and copies of id
    // and subtask rather than references to this call's arguments.
    Db::Database *database = &db;
    return Pending::deferred(id, name, [database, id, subtask] { return deleteRow(*database, id, subtask); });
}

// The toast names a comment by the start of its first line.
QString commentName(const QString &content)
{
    // Example: "  Plan sprint\nmore" gives "Plan sprint". A first line over 40 characters is cut
    // to 39 and gets an ellipsis, 40 in all.
    const QString firstLine = content.trimmed().section(QLatin1Char('\n'), 0, 0);
    return firstLine.size() > kCommentNameChars ? firstLine.left(kCommentNameChars - 1) + QStringLiteral("…")
                                                : firstLine;
}

// Linear search by id; it returns the first match, or -1 when the id is absent.
template <typename T> int indexOf(const QList<T> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == id)
            return int(i);
    }
    return -1;
}

} // namespace

TaskDetailController::TaskDetailController(Db::Database &db, QString userId, Task task, BoardModel *cards,
                                           Common::Toasts &toasts, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_task(std::move(task)), m_cards(cards),
      m_toasts(toasts)
{
    // A removed subtask or comment came back: read the lists again.
    connect(&Pending::notifier(), &Pending::Notifier::restored, this, [this] {
        // Restorations are ignored until a first load has completed.
        if (m_loaded)
            load();
    });
}

void TaskDetailController::adjustCard(int subtasks, int completedSubtasks, int comments)
{
    // m_cards may be null, and then only the dialog's own lists change. The arguments are deltas,
    // not totals.
    if (m_cards)
        m_cards->adjustCounts(m_task.id, subtasks, completedSubtasks, comments);
}

QCoro::Task<void> TaskDetailController::load()
{
    // Checked after the awaits, because the dialog can close while the reads are running.
    const Common::ViewGuard<TaskDetailController> guard(this);
    QList<Subtask> subtasks;
    QList<TaskComment> comments;
    try {
        TaskDetailStore store(m_db);
        auto subtaskLoad = store.listSubtasks(m_task.id);
        auto commentLoad = store.listComments(m_task.id);
        subtasks = co_await std::move(subtaskLoad);
        comments = co_await std::move(commentLoad);
    } catch (const std::exception &e) {
        // Either failing leaves both lists empty.
        subtasks.clear();
        comments.clear();
        qCInfo(lcTaskDetails).noquote() << "loading task details failed:" << e.what();
    }
    // A controller destroyed during the awaits must not be touched, so the results are dropped.
    if (!guard)
        co_return;
    m_subtasks = Pending::subtasks(subtasks);
    m_comments = Pending::comments(comments);
    // From here on, restored items cause a reload.
    m_loaded = true;
    Q_EMIT subtasksChanged();
    Q_EMIT commentsChanged();
    Q_EMIT loaded();
}

QCoro::Task<bool> TaskDetailController::addSubtask(QString title)
{
    if (title.trimmed().isEmpty())
        co_return false;
    // Only one add runs at a time; a second call while one is in flight returns false at once.
    const auto busy = m_busy.tryBegin(QStringLiteral("add-subtask"));
    if (!busy)
        co_return false;
    const Common::ViewGuard<TaskDetailController> guard(this);
    TaskDetailStore store(m_db);
    const std::optional<Subtask> created =
        co_await Common::attempt(store.createSubtask(m_task.id, title), logged(u"adding subtask"_s));
    // A failed write or a closed dialog leaves the list and the counts unchanged and returns
    // false.
    if (!guard || !created)
        co_return false;
    m_subtasks.append(*created);
    // A new subtask adds one to the total and none to the completed count.
    adjustCard(1, 0, 0);
    Q_EMIT subtasksChanged();
    co_return true;
}

QCoro::Task<void> TaskDetailController::toggleSubtask(QString subtaskId)
{
    const int index = indexOf(m_subtasks, subtaskId);
    if (index < 0)
        co_return;
    // The new state comes from the list, so a second click must wait until
    // the first one's write is stored and shown.
    const auto busy = m_busy.tryBegin(QStringLiteral("subtask:") + subtaskId);
    if (!busy)
        co_return;
    // The new state is read before the await, while the index is still known to be correct.
    const bool completed = !m_subtasks.at(index).completed;
    const Common::ViewGuard<TaskDetailController> guard(this);
    TaskDetailStore store(m_db);
    const bool stored = co_await Common::attempt(store.updateSubtask(subtaskId, completed, std::nullopt),
                                                 logged(u"toggling subtask"_s));
    if (!guard || !stored)
        co_return;
    // The write is applied by id rather than by the saved index, because the list may have been
    // reloaded or shortened during the await.
    for (Subtask &subtask : m_subtasks) {
        if (subtask.id == subtaskId)
            subtask.completed = completed;
    }
    adjustCard(0, completed ? 1 : -1, 0);
    Q_EMIT subtasksChanged();
}

void TaskDetailController::removeSubtask(const QString &subtaskId)
{
    const int index = indexOf(m_subtasks, subtaskId);
    if (index < 0)
        return;
    // The subtask leaves the list at once; the copy handed to Pending is what an undo brings back.
    const Subtask subtask = m_subtasks.takeAt(index);
    Pending::holdSubtask(subtask);
    // Example: removing a completed subtask from 3 with 1 done gives deltas (-1, -1, 0), so the
    // card shows 0/2.
    adjustCard(-1, subtask.completed ? -1 : 0, 0);
    Q_EMIT subtasksChanged();
    // The toast names the subtask by its title; the row is deleted only when the undo window
    // closes.
    m_toasts.offerUndo(deferredDeletion(m_db, subtask.id, subtask.title, true));
}

QCoro::Task<bool> TaskDetailController::postComment(QString content)
{
    if (content.trimmed().isEmpty())
        co_return false;
    // A separate busy key, so posting a comment and adding a subtask can run at the same time.
    const auto busy = m_busy.tryBegin(QStringLiteral("post-comment"));
    if (!busy)
        co_return false;
    const Common::ViewGuard<TaskDetailController> guard(this);
    TaskDetailStore store(m_db);
    const std::optional<TaskComment> created = co_await Common::attempt(
        store.createComment(m_task.id, m_userId, content), logged(u"posting comment"_s));
    if (!guard || !created)
        co_return false;
    m_comments.append(*created);
    adjustCard(0, 0, 1);
    Q_EMIT commentsChanged();
    co_return true;
}

void TaskDetailController::removeComment(const QString &commentId)
{
    const int index = indexOf(m_comments, commentId);
    if (index < 0)
        return;
    const TaskComment comment = m_comments.takeAt(index);
    Pending::holdComment(comment);
    adjustCard(0, 0, -1);
    Q_EMIT commentsChanged();
    // The toast names the comment by the start of its first line, through commentName.
    m_toasts.offerUndo(deferredDeletion(m_db, comment.id, commentName(comment.content), false));
}

} // namespace Projects

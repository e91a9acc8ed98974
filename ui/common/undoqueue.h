#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace Common {

// A deletion the user can still take back. When it is offered the item has
// already left the view. Two ways fit:
//  - deferred: the rows stay in the database until `commit` deletes them;
//    `undo` only shows the item again;
//  - snapshot: the rows are deleted at once; `undo` reinserts the snapshot
//    (ids and positions kept) and `commit` may be empty.
struct UndoableDeletion
{
    QString name;                              // shown as: Deleted "<name>"
    QString message;                           // shown instead when set: "Unchecked Drink water"
    std::function<void()> undo;                // the user pressed Undo in time
    std::function<QCoro::Task<void>()> commit; // the window closed, or flush(); may be empty
};

// The deletions that wait for their undo window to close. Every deletion
// ends exactly once: undone, or committed. Nothing here draws; the toast
// host shows each pending deletion with its Undo button.
class UndoQueue final : public QObject
{
    Q_OBJECT
public:
    // How long Undo stays possible, in milliseconds.
    static constexpr int kWindowMs = 6000;

    explicit UndoQueue(int windowMs = kWindowMs, QObject *parent = nullptr);
    // Pending deletions are dropped without commit: call flush() first.
    ~UndoQueue() override;

    // Starts the undo window; returns the deletion's id.
    quint64 offer(UndoableDeletion deletion);
    // Runs the undo when the deletion is still pending; false once it ended.
    bool undo(quint64 id);
    // Ends the window of one deletion early and commits it.
    void commitNow(quint64 id);
    // Commits every pending deletion now and waits until every commit that
    // is running has finished (shutdown, sign-out).
    QCoro::Task<void> flush();

    bool isPending(quint64 id) const { return m_pending.count(id) > 0; }
    int pendingCount() const { return int(m_pending.size()); }
    int runningCommits() const { return m_running; }

    // While the pointer rests on the toasts the windows do not run out.
    void pause();
    void resume();

    // The toast text: Deleted "<name>"
    static QString message(const QString &name);
    // The toast text of one deletion: its own message, or Deleted "<name>".
    static QString message(const UndoableDeletion &deletion);

Q_SIGNALS:
    void offered(quint64 id, const QString &message);
    // The deletion ended: undone, or handed to its commit.
    void settled(quint64 id, bool undone);
    // The last running commit finished.
    void drained();

private:
    struct Pending
    {
        UndoableDeletion deletion;
        std::unique_ptr<QTimer> timer;
        QElapsedTimer running;
        qint64 remainingMs = 0;
    };

    std::optional<UndoableDeletion> take(quint64 id);
    QCoro::Task<void> runCommit(std::function<QCoro::Task<void>()> commit);

    int m_windowMs;
    quint64 m_nextId = 1;
    std::map<quint64, Pending> m_pending;
    int m_running = 0;
    bool m_paused = false;
};

} // namespace Common

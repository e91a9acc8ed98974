#include "common/undoqueue.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcUndo, "quillnest.undo")

namespace Common {

UndoQueue::UndoQueue(int windowMs, QObject *parent) : QObject(parent), m_windowMs(windowMs) {}

UndoQueue::~UndoQueue()
{
    if (!m_pending.empty())
        qCWarning(lcUndo) << m_pending.size() << "deletions dropped without commit";
}

QString UndoQueue::message(const QString &name)
{
    return tr("Deleted \"%1\"").arg(name);
}

QString UndoQueue::message(const UndoableDeletion &deletion)
{
    return deletion.message.isEmpty() ? message(deletion.name) : deletion.message;
}

quint64 UndoQueue::offer(UndoableDeletion deletion)
{
    const quint64 id = m_nextId++;
    Pending pending;
    pending.deletion = std::move(deletion);
    pending.timer = std::make_unique<QTimer>();
    pending.timer->setSingleShot(true);
    pending.remainingMs = m_windowMs;
    connect(pending.timer.get(), &QTimer::timeout, this, [this, id] { commitNow(id); });
    const QString text = message(pending.deletion);
    auto &entry = m_pending.emplace(id, std::move(pending)).first->second;
    if (!m_paused) {
        entry.running.start();
        entry.timer->start(int(entry.remainingMs));
    }
    Q_EMIT offered(id, text);
    return id;
}

std::optional<UndoableDeletion> UndoQueue::take(quint64 id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return std::nullopt;
    UndoableDeletion deletion = std::move(found->second.deletion);
    m_pending.erase(found);
    return deletion;
}

bool UndoQueue::undo(quint64 id)
{
    std::optional<UndoableDeletion> deletion = take(id);
    if (!deletion)
        return false;
    Q_EMIT settled(id, true);
    if (deletion->undo)
        deletion->undo();
    return true;
}

void UndoQueue::commitNow(quint64 id)
{
    std::optional<UndoableDeletion> deletion = take(id);
    if (!deletion)
        return;
    Q_EMIT settled(id, false);
    if (deletion->commit)
        runCommit(std::move(deletion->commit));
}

QCoro::Task<void> UndoQueue::runCommit(std::function<QCoro::Task<void>()> commit)
{
    const QPointer<UndoQueue> self(this);
    ++m_running;
    try {
        co_await commit();
    } catch (const std::exception &e) {
        // The controller reports its own failures; this is the last resort.
        qCWarning(lcUndo).noquote() << "a deletion could not be committed:" << e.what();
    }
    if (self && --m_running == 0)
        Q_EMIT drained();
}

QCoro::Task<void> UndoQueue::flush()
{
    const QPointer<UndoQueue> self(this);
    while (!m_pending.empty())
        commitNow(m_pending.begin()->first);
    while (self && m_running > 0)
        co_await qCoro(this, &UndoQueue::drained);
}

void UndoQueue::pause()
{
    if (m_paused)
        return;
    m_paused = true;
    for (auto &[id, pending] : m_pending) {
        if (pending.timer->isActive()) {
            pending.remainingMs = qMax<qint64>(0, pending.remainingMs - pending.running.elapsed());
            pending.timer->stop();
        }
    }
}

void UndoQueue::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    for (auto &[id, pending] : m_pending) {
        pending.running.start();
        pending.timer->start(int(pending.remainingMs));
    }
}

} // namespace Common

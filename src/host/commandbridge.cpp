#include "host/commandbridge.h"

#include "host/logging.h"

#include <QCoroFuture>
#include <QtConcurrentRun>
#include <exception>
#include <optional>

namespace Host {

namespace {

// What a blocking handler hands back across threads: exceptions do not cross
// a QFuture unless they derive from QException, so the error travels as data.
struct Outcome
{
    QJsonValue value;
    std::optional<QString> error;
};

Outcome runGuarded(const CommandBridge::Handler &handler, const QJsonObject &args)
{
    try {
        return {handler(args), std::nullopt};
    } catch (const BridgeError &e) {
        return {{}, e.message()};
    } catch (const std::exception &e) {
        // A handler that ends abnormally fails its call; the host keeps running.
        return {{}, QStringLiteral("command ended abnormally: %1").arg(QString::fromUtf8(e.what()))};
    } catch (...) {
        return {{}, QStringLiteral("command ended abnormally")};
    }
}

} // namespace

CommandBridge::CommandBridge(QSet<QString> granted, QObject *parent)
    : QObject(parent), m_granted(std::move(granted))
{
    // Mail calls may overlap and each holds its connection for the whole call.
    m_networkPool.setMaxThreadCount(qMax(8, QThread::idealThreadCount() * 2));
    // As many as the database service keeps connections.
    m_databasePool.setMaxThreadCount(4);
}

CommandBridge::~CommandBridge()
{
    waitForWorkers();
}

void CommandBridge::waitForWorkers()
{
    m_networkPool.waitForDone();
    m_databasePool.waitForDone();
}

void CommandBridge::addCommand(const QString &name, Handler handler)
{
    m_handlers.insert(name, Entry{Entry::Kind::Inline, Lane::Network, std::move(handler), {}});
}

void CommandBridge::addBlockingCommand(const QString &name, Handler handler, Lane lane)
{
    m_handlers.insert(name, Entry{Entry::Kind::Blocking, lane, std::move(handler), {}});
}

void CommandBridge::addAsyncCommand(const QString &name, AsyncHandler handler)
{
    m_handlers.insert(name, Entry{Entry::Kind::Async, Lane::Network, {}, std::move(handler)});
}

QCoro::Task<QJsonValue> CommandBridge::invoke(QString name, QJsonObject args)
{
    if (!m_granted.contains(name)) {
        qCWarning(lcBridge).noquote() << "refused ungranted command" << name;
        throw BridgeError(QStringLiteral("%1 not allowed. Command not found").arg(name));
    }
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.constEnd())
        throw BridgeError(QStringLiteral("command %1 not found").arg(name));

    const Entry entry = *it;
    switch (entry.kind) {
    case Entry::Kind::Inline: {
        Outcome outcome = runGuarded(entry.handler, args);
        if (outcome.error)
            throw BridgeError(*outcome.error);
        co_return outcome.value;
    }
    case Entry::Kind::Blocking: {
        QThreadPool *pool = entry.lane == Lane::Database ? &m_databasePool : &m_networkPool;
        QFuture<Outcome> future =
            QtConcurrent::run(pool, [handler = entry.handler, args]() { return runGuarded(handler, args); });
        Outcome outcome = co_await future;
        if (outcome.error)
            throw BridgeError(*outcome.error);
        co_return outcome.value;
    }
    case Entry::Kind::Async:
        co_return co_await entry.asyncHandler(std::move(args));
    }
    co_return QJsonValue();
}

QCoro::Task<void> CommandBridge::runBlocking(Lane lane, std::function<void()> work)
{
    QThreadPool *pool = lane == Lane::Database ? &m_databasePool : &m_networkPool;
    QFuture<std::exception_ptr> future =
        QtConcurrent::run(pool, [work = std::move(work)]() -> std::exception_ptr {
            try {
                work();
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        });
    const std::exception_ptr failure = co_await future;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Host

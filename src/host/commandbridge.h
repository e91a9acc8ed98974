#pragma once

#include "bridge/bridgeerror.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <functional>

namespace Host {

using Bridge::BridgeError;

// Carries calls from the UI layer to the host's services: a command name and
// one JSON object of arguments in, one JSON value or one error string out.
// Only names in the granted set reach a handler; everything else fails
// before anything runs.
class CommandBridge final : public QObject
{
    Q_OBJECT
public:
    // A handler answers a JSON value or throws BridgeError.
    using Handler = std::function<QJsonValue(const QJsonObject &args)>;
    using AsyncHandler = std::function<QCoro::Task<QJsonValue>(QJsonObject args)>;

    explicit CommandBridge(QSet<QString> granted = {}, QObject *parent = nullptr);
    ~CommandBridge() override;
    Q_DISABLE_COPY_MOVE(CommandBridge)

    // Runs on the thread that invokes (quick work on in-memory state).
    void addCommand(const QString &name, Handler handler);
    // Which workers run a blocking command: database statements have their
    // own, so slow network calls can never hold up every query.
    enum class Lane { Network, Database };

    // Runs on a worker of the blocking pool; the caller resumes on its own thread.
    void addBlockingCommand(const QString &name, Handler handler, Lane lane = Lane::Network);
    void addAsyncCommand(const QString &name, AsyncHandler handler);

    QCoro::Task<QJsonValue> invoke(QString name, QJsonObject args);

    // Runs `work` on a worker of `lane`; the caller resumes on its own thread
    // and gets the work's exception, if any, rethrown. For the UI layer's
    // typed database calls, which bypass the JSON edge.
    QCoro::Task<void> runBlocking(Lane lane, std::function<void()> work);

    // The capability of the window: until it is set every call is refused.
    void setGranted(QSet<QString> granted) { m_granted = std::move(granted); }
    bool isGranted(const QString &name) const { return m_granted.contains(name); }
    bool hasHandler(const QString &name) const { return m_handlers.contains(name); }
    // Waits for every blocking command still running (at shutdown).
    void waitForWorkers();

private:
    struct Entry
    {
        enum class Kind { Inline, Blocking, Async } kind;
        Lane lane;
        Handler handler;
        AsyncHandler asyncHandler;
    };

    QSet<QString> m_granted;
    QHash<QString, Entry> m_handlers;
    QThreadPool m_networkPool;
    QThreadPool m_databasePool;
};

} // namespace Host

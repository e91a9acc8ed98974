#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <memory>

#include "host/sqlconnection.h"

namespace Host {

class CommandBridge;

// The database service: SQLite files in the configuration folder, each
// reached through a pool of connections under write-ahead journaling.
// Statements use $1, $2 ... placeholders bound by number, so a placeholder
// may repeat or appear out of order.
class SqlService final
{
public:
    explicit SqlService(QString folder);
    ~SqlService();
    Q_DISABLE_COPY_MOVE(SqlService)

    void registerCommands(CommandBridge &bridge);

    // The calls behind the commands; safe from any thread. Throw BridgeError.
    QString load(const QString &connection);
    QJsonArray execute(const QString &connection, const QString &query, const QJsonArray &values);
    QJsonArray select(const QString &connection, const QString &query, const QJsonArray &values);
    bool close(const QString &connection);

    // Stops every running statement (at shutdown: a runaway query must not
    // hold the exit); they fail with SQLITE_INTERRUPT.
    void interruptAll();

    // Borrows one connection of a loaded database for `work` (on the calling
    // thread, which must be a worker): the typed path of the UI layer.
    template <typename Work> auto withConnection(const QString &connection, Work &&work)
    {
        return pool(connection)->with(std::forward<Work>(work));
    }

    // Connections kept open per database.
    static constexpr int kPoolSize = 4;
    // Environment variable with the time limit of one call's statements, in
    // milliseconds (unset or 0: none), for scripts that drive --bridge.
    static constexpr char kTimeLimitVariable[] = "QUILLNEST_SQL_TIME_LIMIT_MS";

private:
    std::shared_ptr<ConnectionPool> pool(const QString &connection) const;

    QString m_folder;
    qint64 m_timeLimitMs = 0;
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<ConnectionPool>> m_pools;
};

} // namespace Host

#include "host/sqlservice.h"

#include "bridge/args.h"
#include "host/commandbridge.h"
#include "host/logging.h"
#include "host/paths.h"
#include "host/sqlconnection.h"

#include <QDir>
#include <QJsonObject>

namespace Host {

using Bridge::Args;

namespace {

// "sqlite:quillnest.db" -> "quillnest.db"; anything that would leave the
// configuration folder is refused.
QString fileNameOf(const QString &connection)
{
    static const QString scheme = QStringLiteral("sqlite:");
    if (!connection.startsWith(scheme))
        throw BridgeError(QStringLiteral("unsupported database connection string: %1").arg(connection));
    const QString name = connection.mid(scheme.size());
    if (!isPlainFileName(name))
        throw BridgeError(
            QStringLiteral("database path must be a file name inside the configuration folder: %1")
                .arg(name));
    return name;
}

} // namespace

SqlService::SqlService(QString folder)
    : m_folder(std::move(folder)), m_timeLimitMs(qMax(0, qEnvironmentVariableIntValue(kTimeLimitVariable)))
{
}

void SqlService::interruptAll()
{
    QMutexLocker lock(&m_mutex);
    for (const auto &pool : std::as_const(m_pools))
        pool->interruptAll();
}

SqlService::~SqlService() = default;

QString SqlService::load(const QString &connection)
{
    const QString name = fileNameOf(connection);
    QMutexLocker lock(&m_mutex);
    if (!m_pools.contains(connection)) {
        if (!QDir().mkpath(m_folder))
            throw BridgeError(QStringLiteral("unable to create the database folder %1").arg(m_folder));
        auto pool =
            std::make_shared<ConnectionPool>(m_folder + QLatin1Char('/') + name, kPoolSize, m_timeLimitMs);
        // Open one connection now so that an unusable file fails the load.
        // Readers and a writer work side by side under write-ahead logging;
        // a file already in another persistent mode (or one that cannot
        // change, read-only) is left as it is.
        pool->with([&](SqlConnection &c) {
            const QJsonArray mode = c.select(QStringLiteral("PRAGMA journal_mode"), {});
            if (mode.first().toObject().value(QStringLiteral("journal_mode")).toString() ==
                QLatin1String("delete")) {
                try {
                    c.select(QStringLiteral("PRAGMA journal_mode=WAL"), {});
                } catch (const BridgeError &e) {
                    qCWarning(lcSql).noquote()
                        << "database" << name << "stays in rollback journaling:" << e.message();
                }
            }
            return 0;
        });
        m_pools.insert(connection, std::move(pool));
        qCInfo(lcSql).noquote() << "opened database" << name;
    }
    return connection;
}

std::shared_ptr<ConnectionPool> SqlService::pool(const QString &connection) const
{
    QMutexLocker lock(&m_mutex);
    auto pool = m_pools.value(connection);
    if (!pool)
        throw BridgeError(QStringLiteral("database %1 not loaded").arg(connection));
    return pool;
}

QJsonArray SqlService::execute(const QString &connection, const QString &query, const QJsonArray &values)
{
    return pool(connection)->with([&](SqlConnection &c) { return c.execute(query, values); });
}

QJsonArray SqlService::select(const QString &connection, const QString &query, const QJsonArray &values)
{
    return pool(connection)->with([&](SqlConnection &c) { return c.select(query, values); });
}

bool SqlService::close(const QString &connection)
{
    QMutexLocker lock(&m_mutex);
    if (connection.isEmpty()) {
        const bool any = !m_pools.isEmpty();
        m_pools.clear();
        return any;
    }
    return m_pools.remove(connection) > 0;
}

void SqlService::registerCommands(CommandBridge &bridge)
{
    bridge.addBlockingCommand(
        QStringLiteral("plugin:sql|load"),
        [this](const QJsonObject &object) -> QJsonValue {
            const Args args(QStringLiteral("plugin:sql|load"), object);
            return load(args.string(QStringLiteral("db")));
        },
        CommandBridge::Lane::Database);
    const auto statementArgs = [](const QString &command, const QJsonObject &object) {
        const Args args(command, object);
        QJsonArray values;
        if (args.optionalValue(QStringLiteral("values")))
            values = args.array(QStringLiteral("values"));
        return std::tuple{args.string(QStringLiteral("db")), args.string(QStringLiteral("query")), values};
    };
    bridge.addBlockingCommand(
        QStringLiteral("plugin:sql|execute"),
        [this, statementArgs](const QJsonObject &object) -> QJsonValue {
            const auto [db, query, values] = statementArgs(QStringLiteral("plugin:sql|execute"), object);
            return execute(db, query, values);
        },
        CommandBridge::Lane::Database);
    bridge.addBlockingCommand(
        QStringLiteral("plugin:sql|select"),
        [this, statementArgs](const QJsonObject &object) -> QJsonValue {
            const auto [db, query, values] = statementArgs(QStringLiteral("plugin:sql|select"), object);
            return select(db, query, values);
        },
        CommandBridge::Lane::Database);
    bridge.addBlockingCommand(
        QStringLiteral("plugin:sql|close"),
        [this](const QJsonObject &object) -> QJsonValue {
            const Args args(QStringLiteral("plugin:sql|close"), object);
            return close(args.optionalString(QStringLiteral("db")).value_or(QString()));
        },
        CommandBridge::Lane::Database);
}

} // namespace Host

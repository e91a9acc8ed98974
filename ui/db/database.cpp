#include "db/database.h"

#include "bridge/bridgeerror.h"
#include "db/schema.h"
#include "host/commandbridge.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QLoggingCategory>
#include <sys/random.h>

Q_LOGGING_CATEGORY(lcDb, "quillnest.db")

namespace Db {

namespace {

// Built outside the coroutines: g++ 12 cannot keep a braced initializer list
// alive across a co_await.
QJsonObject statementArgs(const QString &connection, const QString &sql, const QJsonArray &values)
{
    QJsonObject args{{QStringLiteral("db"), connection}};
    if (!sql.isEmpty()) {
        args.insert(QStringLiteral("query"), sql);
        args.insert(QStringLiteral("values"), values);
    }
    return args;
}

} // namespace

Database::Database(Host::CommandBridge &bridge, QString connection)
    : m_bridge(bridge), m_connection(std::move(connection))
{
}

QCoro::Task<void> Database::open()
{
    if (m_open)
        co_return;
    if (m_opening) {
        // One schema step at a time: wait for the one that is running.
        co_await qCoro(&m_gate, &OpenGate::settled);
        if (!m_open)
            throw Bridge::BridgeError(QStringLiteral("the database could not be opened"));
        co_return;
    }
    m_opening = true;
    struct Settle
    {
        Database *db;
        ~Settle()
        {
            db->m_opening = false;
            Q_EMIT db->m_gate.settled();
        }
    } settle{this};
    co_await m_bridge.invoke(QStringLiteral("plugin:sql|load"), statementArgs(m_connection, {}, {}));
    const QList<SchemaStep> &steps = schemaSteps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QJsonObject args = statementArgs(m_connection, steps[i].sql, steps[i].values);
        const bool ignoreFailure = steps[i].ignoreFailure;
        try {
            co_await m_bridge.invoke(QStringLiteral("plugin:sql|execute"), std::move(args));
        } catch (const Bridge::BridgeError &) {
            // Migrations, renames and indexes are attempted on every start
            // and fail harmlessly where they were applied before.
            if (!ignoreFailure)
                throw;
        }
    }
    m_open = true;
}

QCoro::Task<QJsonArray> Database::select(QString sql, QJsonArray values)
{
    if (!m_open)
        co_await open();
    const QJsonValue rows =
        co_await m_bridge.invoke(QStringLiteral("plugin:sql|select"), statementArgs(m_connection, sql, values));
    co_return rows.toArray();
}

QCoro::Task<ExecResult> Database::execute(QString sql, QJsonArray values)
{
    if (!m_open)
        co_await open();
    const QJsonValue result =
        co_await m_bridge.invoke(QStringLiteral("plugin:sql|execute"), statementArgs(m_connection, sql, values));
    const QJsonArray pair = result.toArray();
    ExecResult outcome;
    outcome.rowsAffected = qint64(pair.at(0).toDouble());
    outcome.lastInsertId = qint64(pair.at(1).toDouble());
    co_return outcome;
}

QString newId()
{
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            qFatal("no secure random source available");
        }
        filled += size_t(got);
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace Db

#include "db/database.h"

#include "bridge/bridgeerror.h"
#include "db/schema.h"
#include "host/commandbridge.h"
#include "host/sqlservice.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <sqlite3.h>
#include <sys/random.h>

Q_LOGGING_CATEGORY(lcDb, "quillnest.db")

namespace Db {

ExecResult Tx::execute(const QString &sql, const Params &params)
{
    ExecResult result;
    result.rowsAffected = m_connection.run(sql, params);
    result.lastInsertId = m_connection.lastInsertId();
    return result;
}

QVariant Tx::value(const QString &sql, const Params &params)
{
    QVariant first;
    bool seen = false;
    eachRow(
        sql, params, [](sqlite3_stmt *) { return std::vector<int>(); },
        [&](const Row &row) {
            if (!seen)
                first = row.variant(0);
            seen = true;
        });
    return first;
}

void Tx::eachRow(const QString &sql, const Params &params,
                 const std::function<std::vector<int>(sqlite3_stmt *)> &mapColumns,
                 const std::function<void(const Row &)> &onRow)
{
    Host::CachedStatement statement = m_connection.prepare(sql, params);
    const std::vector<int> map = mapColumns(statement.get());
    const Row row(statement.get(), map.empty() ? nullptr : map.data());
    while (statement.step())
        onRow(row);
}

namespace {

int firstInteger(Host::SqlConnection &connection, const QString &sql)
{
    Host::CachedStatement statement = connection.prepare(sql, {});
    return statement.step() ? sqlite3_column_int(statement.get(), 0) : 0;
}

// A file with tables whose mark is not this build's: the step may change it.
bool needsMigration(Host::SqlConnection &connection, int mark)
{
    if (firstInteger(connection, QStringLiteral("PRAGMA user_version")) == mark)
        return false;
    return firstInteger(connection,
                        QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'")) > 0;
}

} // namespace

int schemaMark()
{
    static const int mark = [] {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (const SchemaStep &step : schemaSteps()) {
            digest.addData(step.sql.toUtf8());
            for (const QVariant &value : step.values)
                digest.addData(value.toString().toUtf8());
            digest.addData(QByteArrayView("\n"));
        }
        const QByteArray bytes = digest.result();
        const quint32 value = (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) |
                              (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]));
        return int(value & 0x7fffffff) | 1;
    }();
    return mark;
}

Database::Database(Host::CommandBridge &bridge, Host::SqlService &sql, QString connection)
    : m_bridge(bridge), m_sql(sql), m_connection(std::move(connection))
{
}

// The creates, migrations, renames and indexes run in one transaction: one
// journal and one sync for the whole step instead of one per statement. A
// tolerated statement fails alone inside its savepoint. Journal mode and
// foreign keys cannot change inside a transaction, so they follow it.
void Database::runSchemaStep(Host::SqlConnection &connection)
{
    const QList<SchemaStep> &steps = schemaSteps();
    const int mark = schemaMark();
    if (m_beforeMigration && needsMigration(connection, mark)) {
        try {
            m_beforeMigration(connection.handle());
        } catch (const std::exception &e) {
            qCWarning(lcDb).noquote() << "no copy was kept before the schema step:" << e.what();
        }
    }
    connection.run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const SchemaStep &step : steps) {
            if (step.outsideTransaction)
                continue;
            if (!step.ignoreFailure) {
                connection.run(step.sql, step.values);
                continue;
            }
            connection.run(QStringLiteral("SAVEPOINT tolerated"));
            try {
                connection.run(step.sql, step.values);
            } catch (const Bridge::BridgeError &) {
                // Migrations, renames and indexes are attempted on every start
                // and fail harmlessly where they were applied before.
                connection.run(QStringLiteral("ROLLBACK TO tolerated"));
            }
            connection.run(QStringLiteral("RELEASE tolerated"));
        }
        connection.run(QStringLiteral("PRAGMA user_version = %1").arg(mark));
        connection.run(QStringLiteral("COMMIT"));
    } catch (...) {
        connection.endOpenTransaction();
        throw;
    }
    for (const SchemaStep &step : steps) {
        if (step.outsideTransaction)
            connection.run(step.sql, step.values);
    }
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
    co_await m_bridge.runBlocking(Host::CommandBridge::Lane::Database, [this] {
        m_sql.load(m_connection);
        m_sql.withConnection(m_connection,
                             [this](Host::SqlConnection &connection) { runSchemaStep(connection); });
    });
    m_open = true;
}

void Database::close()
{
    m_sql.close(m_connection);
    m_open = false;
}

QCoro::Task<void> Database::onWorker(std::function<void(Tx &)> work, bool inTransaction)
{
    co_await m_bridge.runBlocking(Host::CommandBridge::Lane::Database, [this, &work, inTransaction] {
        m_sql.withConnection(m_connection, [&](Host::SqlConnection &connection) {
            Tx tx(connection);
            if (!inTransaction) {
                work(tx);
                return;
            }
            // IMMEDIATE takes the write lock up front, so the busy timeout
            // applies here instead of failing at the first write.
            connection.run(QStringLiteral("BEGIN IMMEDIATE"));
            try {
                work(tx);
                connection.run(QStringLiteral("COMMIT"));
            } catch (...) {
                connection.endOpenTransaction();
                throw;
            }
        });
    });
}

QCoro::Task<QVariant> Database::value(QString sql, Params params)
{
    return read([sql = std::move(sql), params = std::move(params)](Tx &tx) { return tx.value(sql, params); });
}

QCoro::Task<ExecResult> Database::execute(QString sql, Params params)
{
    return read(
        [sql = std::move(sql), params = std::move(params)](Tx &tx) { return tx.execute(sql, params); });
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

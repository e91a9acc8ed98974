#pragma once

#include "db/params.h"
#include "db/row.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>

struct sqlite3;

namespace Host {
class CommandBridge;
class SqlConnection;
class SqlService;
} // namespace Host

namespace Db {

struct ExecResult
{
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;
};

// One connection held for a run of statements on the database worker. Used
// inside Database::transaction (and Database::read): everything the body
// does runs on that one connection, in order, on the worker thread.
class Tx final
{
public:
    explicit Tx(Host::SqlConnection &connection) : m_connection(connection) {}
    Q_DISABLE_COPY_MOVE(Tx)

    ExecResult execute(const QString &sql, const Params &params = {});

    template <typename T> QList<T> select(const QString &sql, const Params &params = {})
    {
        // Gathered in chunks and moved into the list once: growing a QList of
        // records row by row moves every record again at each reallocation.
        std::deque<T> gathered;
        forEachRow<T>(sql, params, [&](const Row &row) { gathered.push_back(T::fromRow(row)); });
        QList<T> records;
        records.reserve(qsizetype(gathered.size()));
        for (T &record : gathered)
            records.append(std::move(record));
        return records;
    }

    template <typename T> std::optional<T> selectOne(const QString &sql, const Params &params = {})
    {
        std::optional<T> record;
        forEachRow<T>(sql, params, [&](const Row &row) {
            if (!record)
                record = T::fromRow(row);
        });
        return record;
    }

    // The first column of the first row (an aggregate, an id); null when no row.
    QVariant value(const QString &sql, const Params &params = {});

private:
    template <typename T>
    void forEachRow(const QString &sql, const Params &params, const std::function<void(const Row &)> &onRow)
    {
        eachRow(
            sql, params, [](sqlite3_stmt *statement) { return columnMapFor<T>(statement); }, onRow);
    }
    void eachRow(const QString &sql, const Params &params,
                 const std::function<std::vector<int>(sqlite3_stmt *)> &mapColumns,
                 const std::function<void(const Row &)> &onRow);

    Host::SqlConnection &m_connection;
};

// Tells callers that arrived while the schema step ran that it has ended.
class OpenGate final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

// The UI layer's handle on quillnest.db: opened once (with the schema step)
// and then shared by every module's store. Statements run on a database
// worker with $1, $2 ... placeholders; rows come back as typed records built
// on the worker (T::fromRow(const Row &)), so the UI thread never converts.
class Database final
{
public:
    Database(Host::CommandBridge &bridge, Host::SqlService &sql,
             QString connection = QStringLiteral("sqlite:quillnest.db"));
    Q_DISABLE_COPY_MOVE(Database)

    // Loads the database and runs the schema step; later calls return at once.
    // Throws BridgeError when the file cannot be opened or WAL and foreign
    // keys cannot be set; the next call (every statement makes one) tries
    // again, so a passing failure at start-up does not last the whole run.
    QCoro::Task<void> open();
    bool isOpen() const { return m_open; }
    // Closes the connections; the next statement opens the file again with
    // the schema step (used after an unusable file was moved aside).
    void close();

    // These build the work outside any coroutine (g++ 12 mishandles lambda
    // captures and braced lists inside coroutine bodies) and hand it to run().
    template <typename T> QCoro::Task<QList<T>> select(QString sql, Params params = {})
    {
        return read(
            [sql = std::move(sql), params = std::move(params)](Tx &tx) { return tx.select<T>(sql, params); });
    }

    template <typename T> QCoro::Task<std::optional<T>> selectOne(QString sql, Params params = {})
    {
        return read([sql = std::move(sql), params = std::move(params)](Tx &tx) {
            return tx.selectOne<T>(sql, params);
        });
    }

    QCoro::Task<QVariant> value(QString sql, Params params = {});
    QCoro::Task<ExecResult> execute(QString sql, Params params = {});

    // Runs `body(Tx &)` on the worker inside BEGIN IMMEDIATE ... COMMIT on one
    // connection: any exception rolls everything back and is rethrown here.
    // The body is plain synchronous code (no awaits), so a transaction never
    // outlives the call or waits on the UI thread while holding the write lock.
    // The body runs after the caller's next suspension: capture by value, or
    // by reference only what lives in the awaiting coroutine's frame.
    template <typename Body> auto transaction(Body body) -> QCoro::Task<std::invoke_result_t<Body &, Tx &>>
    {
        using R = std::invoke_result_t<Body &, Tx &>;
        return run<R>(std::function<R(Tx &)>(std::move(body)), true);
    }

    // Runs `body(Tx &)` on one connection without a transaction (several reads
    // that belong together).
    template <typename Body> auto read(Body body) -> QCoro::Task<std::invoke_result_t<Body &, Tx &>>
    {
        using R = std::invoke_result_t<Body &, Tx &>;
        return run<R>(std::function<R(Tx &)>(std::move(body)), false);
    }

    Host::CommandBridge &bridge() { return m_bridge; }

    // Called on the database worker with the open connection, before the
    // schema step runs on a file that an earlier build made (its stored
    // schema mark differs), so a copy of the unchanged file can be kept.
    // A failure of the hook is logged and the step goes on.
    using MigrationHook = std::function<void(sqlite3 *connection)>;
    void setBeforeMigration(MigrationHook hook) { m_beforeMigration = std::move(hook); }

private:
    template <typename R> QCoro::Task<R> run(std::function<R(Tx &)> body, bool inTransaction)
    {
        if (!m_open)
            co_await open();
        if constexpr (std::is_void_v<R>) {
            co_await onWorker([&body](Tx &tx) { body(tx); }, inTransaction);
        } else {
            std::optional<R> result;
            co_await onWorker([&body, &result](Tx &tx) { result.emplace(body(tx)); }, inTransaction);
            co_return std::move(*result);
        }
    }
    // The caller's frame stays alive across the await, so `work` may refer to it.
    QCoro::Task<void> onWorker(std::function<void(Tx &)> work, bool inTransaction);
    void runSchemaStep(Host::SqlConnection &connection);

    Host::CommandBridge &m_bridge;
    Host::SqlService &m_sql;
    QString m_connection;
    bool m_open = false;
    bool m_opening = false;
    OpenGate m_gate;
    MigrationHook m_beforeMigration;
};

// The mark of this build's schema step kept in PRAGMA user_version: a
// positive 31-bit digest of every step's text, so any change of the step
// tells a file made by another build apart.
int schemaMark();

// 32 lower-case hex characters from 16 cryptographically secure random bytes.
QString newId();

// The current instant as ISO 8601 UTC with milliseconds and "Z".
QString nowIso();

} // namespace Db

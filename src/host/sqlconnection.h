#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QWaitCondition>
#include <atomic>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Host {

// One prepared statement borrowed from a connection's cache: bound, stepped,
// and reset (with its bindings cleared) when the borrow ends.
class CachedStatement final
{
public:
    CachedStatement(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement) {}
    ~CachedStatement();
    CachedStatement(CachedStatement &&other) noexcept
        : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr))
    {
    }
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;
    CachedStatement &operator=(CachedStatement &&) = delete;

    sqlite3_stmt *get() const { return m_statement; }
    // Steps once: true while a row is ready; throws BridgeError on failure.
    bool step();

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
};

// One open SQLite connection. Not thread-safe by itself: the pool hands it to
// one caller at a time. Statements are prepared once per connection and kept.
class SqlConnection final
{
public:
    explicit SqlConnection(const QString &filePath); // throws BridgeError
    ~SqlConnection();
    Q_DISABLE_COPY_MOVE(SqlConnection)

    // The JSON edge (plugin:sql): every statement of `query` with `values`
    // bound by placeholder number; returns [rows affected, last insert id].
    QJsonArray execute(const QString &query, const QJsonArray &values);
    // One statement's rows as objects keyed by column name.
    QJsonArray select(const QString &query, const QJsonArray &values);

    // The typed path: one statement, prepared once and reused, with typed
    // values bound by placeholder number (see bindVariant for the forms).
    CachedStatement prepare(const QString &query, const QVariantList &values);
    // Runs every statement of `query`; returns the rows they changed.
    qint64 run(const QString &query, const QVariantList &values = {});
    qint64 lastInsertId() const;
    qint64 totalChanges() const;

    // Rolls back a transaction left open by a failed statement list.
    void endOpenTransaction();
    bool inTransaction() const;

    sqlite3 *handle() const { return m_db; }
    QString lastError() const;

    // Statements run from now on stop after limitMs (0: no limit) with
    // SQLITE_INTERRUPT; interrupt() stops the running one now (any thread).
    void startClock(qint64 limitMs);
    bool pastDeadline() const;
    void interrupt();

private:
    sqlite3_stmt *cachedStatement(const QString &query);

    sqlite3 *m_db = nullptr;
    std::atomic<qint64> m_deadlineMs{0}; // steady clock, 0 when unlimited
    QHash<QString, sqlite3_stmt *> m_statements;
};

// A fixed number of connections to one file, opened on first use.
class ConnectionPool final
{
public:
    // timeLimitMs: how long one borrow's statements may run (0: no limit).
    ConnectionPool(QString filePath, int size, qint64 timeLimitMs = 0);
    Q_DISABLE_COPY_MOVE(ConnectionPool)

    // Borrows a connection for the duration of `work`.
    template <typename Work> auto with(Work &&work)
    {
        SqlConnection *connection = acquire();
        struct Release
        {
            ConnectionPool *pool;
            SqlConnection *connection;
            ~Release() { pool->release(connection); }
        } release{this, connection};
        return work(*connection);
    }

    const QString &filePath() const { return m_filePath; }
    // Stops whatever statement runs on any connection (at shutdown).
    void interruptAll();

private:
    SqlConnection *acquire();
    void release(SqlConnection *connection);

    QString m_filePath;
    int m_size;
    qint64 m_timeLimitMs;
    QMutex m_mutex;
    QWaitCondition m_available;
    std::vector<std::unique_ptr<SqlConnection>> m_all;
    std::vector<SqlConnection *> m_idle;
};

} // namespace Host

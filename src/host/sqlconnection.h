#pragma once

#include <QJsonArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <memory>
#include <vector>

struct sqlite3;

namespace Host {

// One open SQLite connection. Not thread-safe by itself: the pool hands it to
// one caller at a time.
class SqlConnection final
{
public:
    explicit SqlConnection(const QString &filePath); // throws BridgeError
    ~SqlConnection();
    Q_DISABLE_COPY_MOVE(SqlConnection)

    // Runs every statement of `query` with `values` bound by placeholder number.
    // Returns [rows affected, last insert id].
    QJsonArray execute(const QString &query, const QJsonArray &values);
    // Runs one statement and returns its rows as objects keyed by column name.
    QJsonArray select(const QString &query, const QJsonArray &values);
    // Rolls back a transaction left open by a failed statement list.
    void endOpenTransaction();

private:
    sqlite3 *m_db = nullptr;
};

// A fixed number of connections to one file, opened on first use.
class ConnectionPool final
{
public:
    ConnectionPool(QString filePath, int size);
    Q_DISABLE_COPY_MOVE(ConnectionPool)

    // Borrows a connection for the duration of `work`.
    template<typename Work>
    auto with(Work &&work)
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

private:
    SqlConnection *acquire();
    void release(SqlConnection *connection);

    QString m_filePath;
    int m_size;
    QMutex m_mutex;
    QWaitCondition m_available;
    std::vector<std::unique_ptr<SqlConnection>> m_all;
    std::vector<SqlConnection *> m_idle;
};

} // namespace Host

#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace Host {
class CommandBridge;
}

namespace Db {

struct ExecResult
{
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;
};

// The UI layer's handle on quillnest.db: opened once (with the schema step)
// and then shared by every module's data operations. Statements go through
// the host's database service with $1, $2 ... placeholders.
class Database final
{
public:
    explicit Database(Host::CommandBridge &bridge, QString connection = QStringLiteral("sqlite:quillnest.db"));
    Q_DISABLE_COPY_MOVE(Database)

    // Loads the database and runs the schema step; later calls return at once.
    // Throws BridgeError when the file cannot be opened or WAL and foreign
    // keys cannot be set.
    QCoro::Task<void> open();
    bool isOpen() const { return m_open; }

    QCoro::Task<QJsonArray> select(QString sql, QJsonArray values = {});
    QCoro::Task<ExecResult> execute(QString sql, QJsonArray values = {});

    Host::CommandBridge &bridge() { return m_bridge; }

private:
    Host::CommandBridge &m_bridge;
    QString m_connection;
    bool m_open = false;
};

// 32 lower-case hex characters from 16 cryptographically secure random bytes.
QString newId();

// The current instant as ISO 8601 UTC with milliseconds and "Z".
QString nowIso();

} // namespace Db

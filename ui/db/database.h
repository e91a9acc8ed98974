#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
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

// Tells callers that arrived while the schema step ran that it has ended.
class OpenGate final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void settled();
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
    // keys cannot be set; the next call (every statement makes one) tries
    // again, so a passing failure at start-up does not last the whole run.
    QCoro::Task<void> open();
    bool isOpen() const { return m_open; }

    QCoro::Task<QJsonArray> select(QString sql, QJsonArray values = {});
    QCoro::Task<ExecResult> execute(QString sql, QJsonArray values = {});

    Host::CommandBridge &bridge() { return m_bridge; }

private:
    Host::CommandBridge &m_bridge;
    QString m_connection;
    bool m_open = false;
    bool m_opening = false;
    OpenGate m_gate;
};

// 32 lower-case hex characters from 16 cryptographically secure random bytes.
QString newId();

// The current instant as ISO 8601 UTC with milliseconds and "Z".
QString nowIso();

} // namespace Db

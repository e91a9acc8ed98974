#pragma once

#include "bridge/bridgeerror.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace Bridge {

// Typed access to a command's JSON arguments. A missing key or a value of the
// wrong JSON type throws BridgeError with the bridge's argument error text, so
// a command fails before it does any work.
class Args final
{
public:
    Args(QString command, QJsonObject object) : m_command(std::move(command)), m_object(std::move(object)) {}

    QString string(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const; // absent or null -> nullopt
    quint32 u32(const QString &key) const;
    quint16 u16(const QString &key) const;
    qint64 i64(const QString &key) const;
    bool boolean(const QString &key) const;
    QJsonArray array(const QString &key) const;
    QJsonObject object(const QString &key) const;
    QJsonValue value(const QString &key) const; // any JSON value, but present
    std::optional<QJsonValue> optionalValue(const QString &key) const;
    QStringList stringList(const QString &key) const;

    const QString &command() const { return m_command; }
    const QJsonObject &raw() const { return m_object; }

    // The error for `key` with a free-form reason (used for nested records).
    BridgeError error(const QString &key, const QString &reason) const;
    BridgeError missing(const QString &key) const;
    BridgeError wrongType(const QString &key, const QJsonValue &value, const QString &expected) const;

private:
    QJsonValue required(const QString &key) const;

    QString m_command;
    QJsonObject m_object;
};

// "string", "number", ... as used in the wrong-type reason.
QString describeJsonValue(const QJsonValue &value);

} // namespace Bridge

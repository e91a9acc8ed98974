#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <variant>

namespace Host {

// One line of the line-oriented bridge, read: {"cmd": NAME, "args": {...}}.
struct BridgeRequest
{
    QString command;
    QJsonObject args;
};

// The request a line holds, or the error text the line is answered with
// ("invalid input: NUL byte", "invalid request line: ...").
std::variant<BridgeRequest, QString> parseBridgeLine(const QByteArray &line);

} // namespace Host

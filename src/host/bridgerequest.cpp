#include "host/bridgerequest.h"

#include <QJsonDocument>

namespace Host {

std::variant<BridgeRequest, QString> parseBridgeLine(const QByteArray &line)
{
    if (line.contains('\0'))
        return QStringLiteral("invalid input: NUL byte");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("invalid request line: expected a JSON object");
    const QJsonObject request = document.object();
    const QJsonValue cmd = request.value(QStringLiteral("cmd"));
    const QJsonValue args = request.value(QStringLiteral("args"));
    if (!cmd.isString())
        return QStringLiteral("invalid request line: \"cmd\" must be a string");
    if (!args.isUndefined() && !args.isNull() && !args.isObject())
        return QStringLiteral("invalid request line: \"args\" must be an object");
    return BridgeRequest{cmd.toString(), args.toObject()};
}

} // namespace Host

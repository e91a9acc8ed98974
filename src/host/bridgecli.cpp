#include "host/bridgecli.h"

#include "host/commandbridge.h"
#include "host/runtask.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Host {

namespace {

QByteArray answerFor(CommandBridge &bridge, const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    QJsonObject answer;
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        answer.insert(QStringLiteral("error"), QStringLiteral("invalid request line: expected a JSON object"));
    } else {
        const QJsonObject request = document.object();
        const QJsonValue cmd = request.value(QStringLiteral("cmd"));
        const QJsonValue args = request.value(QStringLiteral("args"));
        if (!cmd.isString()) {
            answer.insert(QStringLiteral("error"), QStringLiteral("invalid request line: \"cmd\" must be a string"));
        } else if (!args.isUndefined() && !args.isNull() && !args.isObject()) {
            answer.insert(QStringLiteral("error"), QStringLiteral("invalid request line: \"args\" must be an object"));
        } else {
            try {
                answer.insert(QStringLiteral("ok"), runTask(bridge.invoke(cmd.toString(), args.toObject())));
            } catch (const BridgeError &e) {
                answer.insert(QStringLiteral("error"), e.message());
            }
        }
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

int runBridgeLines(CommandBridge &bridge, std::FILE *in, std::FILE *out)
{
    QByteArray line;
    char buffer[64 * 1024];
    while (std::fgets(buffer, sizeof buffer, in)) {
        line.append(buffer);
        if (!line.endsWith('\n') && !std::feof(in))
            continue;
        const QByteArray trimmed = line.trimmed();
        line.clear();
        if (trimmed.isEmpty())
            continue;
        const QByteArray answer = answerFor(bridge, trimmed);
        std::fwrite(answer.constData(), 1, size_t(answer.size()), out);
        std::fflush(out);
    }
    return 0;
}

} // namespace Host

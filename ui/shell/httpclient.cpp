#include "shell/httpclient.h"

#include "bridge/bridgeerror.h"
#include "host/commandbridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Shell {

namespace {

// Argument objects are built outside the coroutine: g++ 12 cannot keep a
// braced initializer list alive across a co_await.
QJsonObject fetchArgs(const QString &method, const QString &url, const std::optional<HttpRequestBody> &body,
                      bool followRedirects)
{
    QJsonObject config{{QStringLiteral("method"), method}, {QStringLiteral("url"), url}};
    if (body) {
        config.insert(QStringLiteral("headers"),
                      QJsonArray{QJsonArray{QStringLiteral("Content-Type"), body->contentType}});
        config.insert(QStringLiteral("data"), QString::fromUtf8(body->data));
    }
    if (!followRedirects)
        config.insert(QStringLiteral("maxRedirections"), 0);
    return QJsonObject{{QStringLiteral("clientConfig"), config}};
}

std::optional<HttpRequestBody> jsonRequestBody(const std::optional<QByteArray> &json)
{
    if (!json)
        return std::nullopt;
    return HttpRequestBody{*json, QStringLiteral("application/json")};
}

QJsonObject ridArgs(const QJsonValue &rid)
{
    return QJsonObject{{QStringLiteral("rid"), rid}};
}

QString jsonString(const QString &text)
{
    // A one-element array gives the escaped string between its brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QCoro::Task<HttpResponse> send(Host::CommandBridge &bridge, QJsonObject args)
{
    const QJsonValue requestRid = co_await bridge.invoke(QStringLiteral("plugin:http|fetch"), args);
    // From here on a failure is the network's: the request itself was accepted.
    HttpResponse response;
    std::optional<QString> failure;
    try {
        const QJsonObject sent =
            (co_await bridge.invoke(QStringLiteral("plugin:http|fetch_send"), ridArgs(requestRid)))
                .toObject();
        response.status = sent.value(QStringLiteral("status")).toInt();
        response.statusText = sent.value(QStringLiteral("statusText")).toString();
        const QJsonValue bodyRid = sent.value(QStringLiteral("rid"));
        for (;;) {
            const QJsonObject piece =
                (co_await bridge.invoke(QStringLiteral("plugin:http|fetch_read_body"), ridArgs(bodyRid)))
                    .toObject();
            response.body +=
                QByteArray::fromBase64(piece.value(QStringLiteral("chunk")).toString().toLatin1());
            if (piece.value(QStringLiteral("done")).toBool(true))
                break;
        }
    } catch (const Bridge::BridgeError &e) {
        failure = e.message();
    }
    if (failure)
        throw HttpUnreachable(failure->toStdString());
    co_return response;
}

} // namespace

QCoro::Task<HttpResponse> httpRequest(Host::CommandBridge &bridge, QString method, QString url,
                                      std::optional<QByteArray> jsonBody)
{
    co_return co_await send(bridge, fetchArgs(method, url, jsonRequestBody(jsonBody), true));
}

QCoro::Task<HttpResponse> httpRequest(Host::CommandBridge &bridge, QString method, QString url,
                                      HttpRequestBody body, bool followRedirects)
{
    co_return co_await send(bridge, fetchArgs(method, url, body, followRedirects));
}

QByteArray orderedJsonObject(const QList<std::pair<QString, QString>> &fields)
{
    QStringList members;
    for (const auto &[name, value] : fields)
        members.append(jsonString(name) + QLatin1Char(':') + jsonString(value));
    return (QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
}

QString joinUrl(const QString &base, const QString &path)
{
    QString left = base;
    while (left.endsWith(QLatin1Char('/')))
        left.chop(1);
    return path.startsWith(QLatin1Char('/')) ? left + path : left + QLatin1Char('/') + path;
}

} // namespace Shell

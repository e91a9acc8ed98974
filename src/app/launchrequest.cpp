#include "app/launchrequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace App {

namespace {

const QString kPage = QStringLiteral("page");
const QString kMailto = QStringLiteral("mailto");
const QString kToken = QStringLiteral("activationToken");

} // namespace

QByteArray encodeLaunchRequest(const LaunchRequest &request)
{
    QJsonObject object;
    object.insert(kPage, request.page);
    object.insert(kMailto, QJsonArray::fromStringList(request.mailtoLinks));
    object.insert(kToken, request.activationToken);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<LaunchRequest> decodeLaunchRequest(const QByteArray &line)
{
    if (line.size() > kMaxLaunchRequestBytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue page = object.value(kPage);
    const QJsonValue links = object.value(kMailto);
    const QJsonValue token = object.value(kToken);
    if (!page.isString() || !links.isArray() || !(token.isString() || token.isUndefined()) ||
        links.toArray().size() > kMaxMailtoLinks)
        return std::nullopt;

    LaunchRequest request;
    request.page = page.toString();
    request.activationToken = token.toString();
    for (const QJsonValue &link : links.toArray()) {
        if (!link.isString())
            return std::nullopt;
        request.mailtoLinks.append(link.toString());
    }
    return request;
}

} // namespace App

#include "mail/oauthtokens.h"

#include "shell/httpclient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace MailView {

namespace {

// Without an expiry in the answer the token is treated as good for an hour,
// the lifetime both large providers give (seconds).
constexpr qint64 kDefaultLifetime = 3600;

// application/x-www-form-urlencoded with every reserved byte escaped.
QByteArray formBody(const FormFields &fields)
{
    QByteArrayList pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

QString providerRefusal(const QJsonObject &answer)
{
    const QString error = answer.value(QStringLiteral("error")).toString();
    const QString description = answer.value(QStringLiteral("error_description")).toString();
    return description.isEmpty() ? error : error + QStringLiteral(": ") + description;
}

} // namespace

QString OAuthTokens::toSecret() const
{
    const QJsonObject object{
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("expiresAt"), expiresAt.toUTC().toString(Qt::ISODateWithMs)},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<OAuthTokens> OAuthTokens::fromSecret(const QString &secret)
{
    const QJsonDocument document = QJsonDocument::fromJson(secret.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    OAuthTokens tokens;
    tokens.accessToken = object.value(QStringLiteral("accessToken")).toString();
    tokens.refreshToken = object.value(QStringLiteral("refreshToken")).toString();
    tokens.expiresAt =
        QDateTime::fromString(object.value(QStringLiteral("expiresAt")).toString(), Qt::ISODateWithMs);
    if (tokens.refreshToken.isEmpty() || !tokens.expiresAt.isValid())
        return std::nullopt;
    return tokens;
}

OAuthTokens tokensFromAnswer(int status, const QByteArray &body, const QDateTime &now,
                             const QString &previousRefresh)
{
    if (status >= 300 && status < 400)
        throw OAuthError(QStringLiteral("Sign-in failed: the provider's token address sent the request "
                                        "elsewhere (HTTP %1); nothing was sent on")
                             .arg(status),
                         false);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const QJsonObject answer = document.object();
    // 400 and 401 are the provider's considered "no" (RFC 6749 section 5.2).
    if ((status == 400 || status == 401) && answer.contains(QStringLiteral("error")))
        throw OAuthError(QStringLiteral("Sign-in refused by the provider: ") + providerRefusal(answer), true);
    if (status < 200 || status > 299)
        throw OAuthError(QStringLiteral("Sign-in failed: the provider answered HTTP %1").arg(status), false);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw OAuthError(QStringLiteral("Sign-in failed: the provider's answer could not be read"), false);

    OAuthTokens tokens;
    tokens.accessToken = answer.value(QStringLiteral("access_token")).toString();
    tokens.refreshToken = answer.value(QStringLiteral("refresh_token")).toString(previousRefresh);
    if (tokens.refreshToken.isEmpty())
        tokens.refreshToken = previousRefresh;
    const QString type = answer.value(QStringLiteral("token_type")).toString(QStringLiteral("Bearer"));
    if (tokens.accessToken.isEmpty() || type.compare(QLatin1String("bearer"), Qt::CaseInsensitive) != 0)
        throw OAuthError(QStringLiteral("Sign-in failed: the provider's answer holds no access token"),
                         false);
    // Without a refresh token the account would need a new sign-in every hour.
    if (tokens.refreshToken.isEmpty())
        throw OAuthError(
            QStringLiteral("Sign-in failed: the provider gave no lasting access (no refresh token)"), false);
    const qint64 lifetime = answer.value(QStringLiteral("expires_in")).toVariant().toLongLong();
    tokens.expiresAt = now.toUTC().addSecs(lifetime > 0 ? lifetime : kDefaultLifetime);
    return tokens;
}

QCoro::Task<OAuthTokens> requestTokens(Host::CommandBridge &bridge, OAuthProvider provider, FormFields grant,
                                       QDateTime now)
{
    if (!isTrustedEndpoint(provider.tokenUrl))
        throw OAuthError(QStringLiteral("Sign-in failed: the token address %1 is not secure")
                             .arg(provider.tokenUrl.toDisplayString()),
                         false);
    const QString previousRefresh = [&] {
        for (const auto &[name, value] : grant) {
            if (name == QLatin1String("refresh_token"))
                return value;
        }
        return QString();
    }();
    grant.append({QStringLiteral("client_id"), provider.clientId});
    if (!provider.clientSecret.isEmpty())
        grant.append({QStringLiteral("client_secret"), provider.clientSecret});
    const Shell::HttpRequestBody body{formBody(grant), QStringLiteral("application/x-www-form-urlencoded")};
    Shell::HttpResponse response;
    std::optional<QString> unreachable;
    try {
        response = co_await Shell::httpRequest(bridge, QStringLiteral("POST"), provider.tokenUrl.toString(),
                                               body, false);
    } catch (const std::exception &e) {
        unreachable = QString::fromUtf8(e.what());
    }
    if (unreachable)
        throw OAuthError(
            QStringLiteral("Sign-in failed: the provider could not be reached (%1)").arg(*unreachable),
            false);
    co_return tokensFromAnswer(response.status, response.body, now, previousRefresh);
}

} // namespace MailView

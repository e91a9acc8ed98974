#include "mail/oauthprovider.h"

#include <QHostAddress>

namespace MailView {

namespace {

#ifndef QUILLNEST_OAUTH_GOOGLE_ID
#define QUILLNEST_OAUTH_GOOGLE_ID ""
#endif
#ifndef QUILLNEST_OAUTH_GOOGLE_SECRET
#define QUILLNEST_OAUTH_GOOGLE_SECRET ""
#endif
#ifndef QUILLNEST_OAUTH_MICROSOFT_ID
#define QUILLNEST_OAUTH_MICROSOFT_ID ""
#endif

struct ProviderDefaults
{
    const char *key;
    const char *displayName;
    const char *envPrefix;
    const char *clientId;
    const char *clientSecret;
    const char *authorizationUrl;
    const char *tokenUrl;
    const char *scope;
};

// Google needs "https://mail.google.com/" for IMAP and SMTP; Microsoft names
// the two protocols and needs offline_access for a refresh token.
constexpr ProviderDefaults kProviders[] = {
    {"google", "Google", "QUILLNEST_OAUTH_GOOGLE", QUILLNEST_OAUTH_GOOGLE_ID, QUILLNEST_OAUTH_GOOGLE_SECRET,
     "https://accounts.google.com/o/oauth2/v2/auth", "https://oauth2.googleapis.com/token",
     "https://mail.google.com/"},
    {"microsoft", "Microsoft", "QUILLNEST_OAUTH_MICROSOFT", QUILLNEST_OAUTH_MICROSOFT_ID, "",
     "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
     "https://login.microsoftonline.com/common/oauth2/v2.0/token",
     "https://outlook.office.com/IMAP.AccessAsUser.All https://outlook.office.com/SMTP.Send offline_access"},
};

QString setting(const char *prefix, const char *suffix, const char *built)
{
    const QByteArray name = QByteArray(prefix) + suffix;
    if (qEnvironmentVariableIsSet(name.constData()))
        return qEnvironmentVariable(name.constData()).trimmed();
    return QString::fromUtf8(built);
}

} // namespace

std::optional<OAuthProvider> oauthProvider(const QString &key)
{
    for (const ProviderDefaults &d : kProviders) {
        if (key != QLatin1String(d.key))
            continue;
        OAuthProvider provider;
        provider.key = QString::fromLatin1(d.key);
        provider.displayName = QString::fromLatin1(d.displayName);
        provider.clientId = setting(d.envPrefix, "_ID", d.clientId);
        provider.clientSecret = setting(d.envPrefix, "_SECRET", d.clientSecret);
        provider.authorizationUrl = QUrl(setting(d.envPrefix, "_AUTH_URL", d.authorizationUrl));
        provider.tokenUrl = QUrl(setting(d.envPrefix, "_TOKEN_URL", d.tokenUrl));
        provider.scope = QString::fromLatin1(d.scope);
        return provider;
    }
    return std::nullopt;
}

bool isTrustedEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

} // namespace MailView

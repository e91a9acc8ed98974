#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace MailView {

// Where and as whom the app signs in to a mail provider with OAuth 2.0. The
// client id comes from the build (QUILLNEST_OAUTH_<PROVIDER>_ID) or the
// environment variable of the same name; the endpoints are the provider's
// own unless QUILLNEST_OAUTH_<PROVIDER>_AUTH_URL / _TOKEN_URL point
// elsewhere (a stand-in server on this machine in tests).
struct OAuthProvider
{
    QString key;         // "google" or "microsoft"
    QString displayName; // "Google", "Microsoft"
    QString clientId;    // empty: this build cannot sign in with the provider
    // Installed-app clients of some providers carry a "secret" that is no
    // secret at all (it ships in every copy); sent only when configured.
    QString clientSecret;
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QString scope;

    bool configured() const { return !clientId.isEmpty(); }
};

// The provider named `key` with this build's settings; nothing for an
// unknown key.
std::optional<OAuthProvider> oauthProvider(const QString &key);

// Whether `url` may receive an authorization code or refresh token: HTTPS,
// or plain HTTP to this machine only.
bool isTrustedEndpoint(const QUrl &url);

} // namespace MailView

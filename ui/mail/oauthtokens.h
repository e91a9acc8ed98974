#pragma once

#include "mail/oauthprovider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Host {
class CommandBridge;
}

namespace MailView {

// What the provider's token endpoint handed out. Kept only in the OS
// credential store (as toSecret()), never in the database or a log.
struct OAuthTokens
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt; // UTC

    QString toSecret() const;
    // nullopt for a text that is not a token record (a password, damage).
    static std::optional<OAuthTokens> fromSecret(const QString &secret);
};

// A sign-in step failed; what() is the message for the user. `refused` is
// set when the provider answered and said no (revoked consent, an expired
// refresh token): trying again with the same grant cannot help.
class OAuthError final : public std::runtime_error
{
public:
    OAuthError(const QString &message, bool refused)
        : std::runtime_error(message.toStdString()), m_refused(refused)
    {
    }
    bool refused() const { return m_refused; }
    QString message() const { return QString::fromStdString(what()); }

private:
    bool m_refused;
};

using FormFields = QList<std::pair<QString, QString>>;

// POSTs `grant` (with the client id, and the client secret when the provider
// has one) to the provider's token endpoint and reads the answer. Redirects
// are not followed: a code or refresh token goes to that address only.
// `now` dates the expiry. Throws OAuthError.
QCoro::Task<OAuthTokens> requestTokens(Host::CommandBridge &bridge, OAuthProvider provider, FormFields grant,
                                       QDateTime now);

// The token endpoint's answer as tokens, or the OAuthError it amounts to.
// `previousRefresh` is kept when a refresh answer names no new one.
OAuthTokens tokensFromAnswer(int status, const QByteArray &body, const QDateTime &now,
                             const QString &previousRefresh = QString());

} // namespace MailView

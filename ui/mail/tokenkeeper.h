#pragma once

#include "mail/oauthtokens.h"
#include "mail/records.h"
#include "mail/secretstore.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

namespace Host {
class CommandBridge;
}

namespace MailView {

// The access tokens of the accounts that sign in with OAuth 2.0: read from
// the OS credential store once, renewed with the refresh token a minute
// before they run out and once more when a server refuses one. A refused
// renewal (consent revoked) deletes the stored tokens and marks the account
// expired: no command is sent for it until the user signs in again.
class TokenKeeper final : public QObject
{
    Q_OBJECT
public:
    // Renew this long before the provider's expiry (seconds): a command and
    // its retry must both fit in the token's life.
    static constexpr qint64 kRenewMargin = 60;

    TokenKeeper(Host::CommandBridge &bridge, SecretStore secrets, QObject *parent = nullptr);

    static QString expiredMessage();

    // A token the server should take. `refusedToken` is the one a server
    // just refused: it is renewed unless another command renewed it
    // meanwhile. Throws Bridge::BridgeError: expiredMessage() when the
    // provider refused the renewal (or no tokens are stored), else why the
    // renewal failed (the provider unreachable, a broken answer).
    QCoro::Task<QString> accessToken(MailAccount account, QString refusedToken = QString());

    bool isExpired(const QString &accountId) const { return m_expired.contains(accountId); }
    // A new sign-in: the tokens go to the credential store first (throws as
    // SecretStore::write), then the account counts as signed in again.
    QCoro::Task<void> store(QString accountId, OAuthTokens tokens);
    // The account was removed or changed provider.
    void forget(const QString &accountId);

Q_SIGNALS:
    void signInExpired(const QString &accountId);
    void renewalFinished(const QString &accountId);

private:
    QCoro::Task<QString> renew(MailAccount account, OAuthTokens current);

    Host::CommandBridge &m_bridge;
    SecretStore m_secrets;
    QHash<QString, OAuthTokens> m_tokens;
    QSet<QString> m_expired;
    QSet<QString> m_renewing;
};

} // namespace MailView

#pragma once

#include "mail/loopbackreceiver.h"
#include "mail/oauthprovider.h"
#include "mail/oauthtokens.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace Host {
class CommandBridge;
}

namespace MailView {

// A PKCE code verifier (RFC 7636): 32 random bytes as unpadded base64url.
QByteArray pkceVerifier();
// Its S256 challenge: base64url(SHA-256(verifier)), unpadded.
QByteArray pkceChallenge(const QByteArray &verifier);

// One sign-in with the authorization code flow for an installed app
// (RFC 8252): the provider's consent page opens in the system browser, its
// answer comes back to a loopback listener, and the code is exchanged for
// tokens with the PKCE verifier. Nothing is stored here.
class OAuthFlow final : public QObject
{
    Q_OBJECT
public:
    using BrowserOpener = std::function<QCoro::Task<bool>(QUrl)>;

    OAuthFlow(Host::CommandBridge &bridge, OAuthProvider provider, QString loginHint,
              QObject *parent = nullptr);
    // A flow still waiting ends as cancelled.
    ~OAuthFlow() override;

    const OAuthProvider &provider() const { return m_provider; }

    // Throws OAuthError with the message for the user; after cancel() the
    // message is cancelledMessage().
    QCoro::Task<OAuthTokens> run(BrowserOpener openBrowser);
    void cancel();

    static QString cancelledMessage();

Q_SIGNALS:
    void settled();

private:
    QUrl authorizationUrl(const QByteArray &challenge) const;

    Host::CommandBridge &m_bridge;
    OAuthProvider m_provider;
    QString m_loginHint;
    LoopbackReceiver m_receiver;
    QByteArray m_state;
    std::optional<QUrlQuery> m_answer;
    bool m_cancelled = false;
};

} // namespace MailView

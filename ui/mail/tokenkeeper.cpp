#include "mail/tokenkeeper.h"

#include "bridge/bridgeerror.h"
#include "common/clock.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTokens, "quillnest.mail.oauth")

namespace MailView {

namespace {

// Built outside the coroutine: g++ 12 cannot keep a braced initializer list
// alive across a co_await.
FormFields refreshGrant(const QString &refreshToken)
{
    return FormFields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                      {QStringLiteral("refresh_token"), refreshToken}};
}

[[noreturn]] void gone()
{
    throw Bridge::BridgeError(QStringLiteral("Mail closed"));
}

} // namespace

TokenKeeper::TokenKeeper(Host::CommandBridge &bridge, SecretStore secrets, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_secrets(std::move(secrets))
{
}

QString TokenKeeper::expiredMessage()
{
    return QStringLiteral("Sign-in expired — sign in again");
}

QCoro::Task<QString> TokenKeeper::accessToken(MailAccount account, QString refusedToken)
{
    QPointer<TokenKeeper> self(this);
    const QString id = account.id;
    // Every wait (a renewal under way, the credential store) goes back to
    // the top: one renewal per account at a time, because a provider that
    // rotates refresh tokens refuses the second use of the old one.
    for (;;) {
        if (m_renewing.contains(id)) {
            co_await qCoro(this, &TokenKeeper::renewalFinished);
            if (!self)
                gone();
            continue;
        }
        if (m_expired.contains(id))
            throw Bridge::BridgeError(expiredMessage());
        if (!m_tokens.contains(id)) {
            SecretStore secrets = m_secrets;
            std::optional<QString> secret;
            std::optional<QString> unavailable;
            try {
                secret = co_await secrets.read(id);
            } catch (const std::exception &e) {
                unavailable = QString::fromUtf8(e.what());
            }
            if (!self)
                gone();
            if (unavailable)
                throw Bridge::BridgeError(*unavailable);
            if (m_tokens.contains(id) || m_expired.contains(id))
                continue; // another command got there first
            const std::optional<OAuthTokens> stored =
                secret ? OAuthTokens::fromSecret(*secret) : std::nullopt;
            if (!stored) {
                m_expired.insert(id);
                Q_EMIT signInExpired(id);
                throw Bridge::BridgeError(expiredMessage());
            }
            m_tokens.insert(id, *stored);
        }
        const OAuthTokens current = m_tokens.value(id);
        const bool runningOut = current.expiresAt <= Common::Clock::now().toUTC().addSecs(kRenewMargin);
        const bool refused = !refusedToken.isEmpty() && refusedToken == current.accessToken;
        if (!runningOut && !refused)
            co_return current.accessToken;
        co_return co_await renew(account, current);
    }
}

QCoro::Task<QString> TokenKeeper::renew(MailAccount account, OAuthTokens current)
{
    QPointer<TokenKeeper> self(this);
    const QString id = account.id;
    const std::optional<OAuthProvider> provider = oauthProvider(account.oauthProvider);
    if (!provider || !provider->configured())
        throw Bridge::BridgeError(QStringLiteral("Sign-in with this provider is not set up in this build"));
    m_renewing.insert(id);
    std::optional<OAuthError> failure;
    OAuthTokens renewed;
    try {
        renewed = co_await requestTokens(m_bridge, *provider, refreshGrant(current.refreshToken),
                                         Common::Clock::now());
    } catch (const OAuthError &e) {
        failure = e;
    }
    if (!self)
        gone();
    if (failure && failure->refused()) {
        qCInfo(lcTokens, "the provider refused to renew the sign-in of account %s", qPrintable(id));
        m_tokens.remove(id);
        m_expired.insert(id);
        SecretStore secrets = m_secrets;
        try {
            // The refused refresh token is worth nothing; without it a restart
            // shows the account expired at once.
            co_await secrets.remove(id);
        } catch (const std::exception &) {
        }
        if (!self)
            gone();
        m_renewing.remove(id);
        Q_EMIT renewalFinished(id);
        Q_EMIT signInExpired(id);
        throw Bridge::BridgeError(expiredMessage());
    }
    if (failure) {
        m_renewing.remove(id);
        Q_EMIT renewalFinished(id);
        throw Bridge::BridgeError(failure->message());
    }
    m_tokens.insert(id, renewed);
    SecretStore secrets = m_secrets;
    try {
        co_await secrets.write(id, renewed.toSecret());
    } catch (const std::exception &) {
        // The renewed tokens still serve this run; the stored refresh token
        // stays valid unless the provider rotates it.
        qCWarning(lcTokens, "renewed tokens of account %s could not be stored", qPrintable(id));
    }
    if (!self)
        gone();
    m_renewing.remove(id);
    Q_EMIT renewalFinished(id);
    co_return renewed.accessToken;
}

QCoro::Task<void> TokenKeeper::store(QString accountId, OAuthTokens tokens)
{
    QPointer<TokenKeeper> self(this);
    SecretStore secrets = m_secrets;
    co_await secrets.write(accountId, tokens.toSecret());
    if (!self)
        co_return;
    m_tokens.insert(accountId, tokens);
    m_expired.remove(accountId);
}

void TokenKeeper::forget(const QString &accountId)
{
    m_tokens.remove(accountId);
    m_expired.remove(accountId);
}

} // namespace MailView

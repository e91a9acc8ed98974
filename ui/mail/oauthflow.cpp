#include "mail/oauthflow.h"

#include "common/clock.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>

namespace MailView {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // The system generator draws from the kernel's CSPRNG.
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toBase64(kBase64Url);
}

// Built outside the coroutine: g++ 12 cannot keep a braced initializer list
// alive across a co_await.
FormFields codeGrant(const QString &code, const QUrl &redirectUri, const QByteArray &verifier)
{
    return FormFields{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                      {QStringLiteral("code"), code},
                      {QStringLiteral("redirect_uri"), redirectUri.toString()},
                      {QStringLiteral("code_verifier"), QString::fromLatin1(verifier)}};
}

} // namespace

QByteArray pkceVerifier()
{
    return randomToken(32);
}

QByteArray pkceChallenge(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

OAuthFlow::OAuthFlow(Host::CommandBridge &bridge, OAuthProvider provider, QString loginHint, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_provider(std::move(provider)), m_loginHint(std::move(loginHint))
{
    connect(&m_receiver, &LoopbackReceiver::answered, this, [this](const QUrlQuery &query) {
        m_answer = query;
        Q_EMIT settled();
    });
}

OAuthFlow::~OAuthFlow()
{
    cancel();
}

QString OAuthFlow::cancelledMessage()
{
    return QStringLiteral("Sign-in cancelled");
}

void OAuthFlow::cancel()
{
    if (m_cancelled || m_answer)
        return;
    m_cancelled = true;
    m_receiver.close();
    Q_EMIT settled();
}

QUrl OAuthFlow::authorizationUrl(const QByteArray &challenge) const
{
    QUrlQuery query;
    const auto add = [&](const QString &name, const QString &value) {
        query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("client_id"), m_provider.clientId);
    add(QStringLiteral("redirect_uri"), m_receiver.redirectUri().toString());
    add(QStringLiteral("scope"), m_provider.scope);
    add(QStringLiteral("state"), QString::fromLatin1(m_state));
    add(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    if (!m_loginHint.isEmpty())
        add(QStringLiteral("login_hint"), m_loginHint);
    if (m_provider.key == QLatin1String("google")) {
        // Google gives a refresh token only for offline access, and again
        // on a repeated sign-in only when consent is asked anew.
        add(QStringLiteral("access_type"), QStringLiteral("offline"));
        add(QStringLiteral("prompt"), QStringLiteral("consent"));
    }
    QUrl url = m_provider.authorizationUrl;
    QUrlQuery existing(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyEncoded))
        existing.addQueryItem(name, value);
    url.setQuery(existing);
    return url;
}

QCoro::Task<OAuthTokens> OAuthFlow::run(BrowserOpener openBrowser)
{
    QPointer<OAuthFlow> self(this);
    if (!m_provider.configured())
        throw OAuthError(
            QStringLiteral("Sign-in with %1 is not set up in this build").arg(m_provider.displayName), false);
    if (!isTrustedEndpoint(m_provider.authorizationUrl) || !isTrustedEndpoint(m_provider.tokenUrl))
        throw OAuthError(QStringLiteral("Sign-in failed: the provider's addresses are not secure"), false);
    if (!m_receiver.listen())
        throw OAuthError(QStringLiteral("Sign-in failed: no local port could be opened for the answer"),
                         false);
    m_state = randomToken(16);
    const QByteArray verifier = pkceVerifier();
    const QUrl redirectUri = m_receiver.redirectUri();

    const bool opened = co_await openBrowser(authorizationUrl(pkceChallenge(verifier)));
    if (!self)
        throw OAuthError(cancelledMessage(), false);
    if (!opened && !m_answer) {
        m_receiver.close();
        throw OAuthError(QStringLiteral("Sign-in failed: the browser could not be opened"), false);
    }
    if (!m_answer && !m_cancelled)
        co_await qCoro(this, &OAuthFlow::settled);
    if (!self || m_cancelled)
        throw OAuthError(cancelledMessage(), false);

    const QUrlQuery answer = *m_answer;
    // Form encoding: "+" stands for a space in the provider's texts.
    const auto value = [&](const char *name) {
        return QUrl::fromPercentEncoding(
            answer.queryItemValue(QLatin1String(name), QUrl::FullyEncoded).toUtf8().replace('+', ' '));
    };
    // The state is checked first: an answer that is not for this request
    // (another page posting to the port) says nothing, not even its error.
    if (value("state") != QLatin1String(m_state))
        throw OAuthError(QStringLiteral("Sign-in failed: the answer did not belong to this sign-in"), false);
    if (answer.hasQueryItem(QStringLiteral("error"))) {
        const QString description = value("error_description");
        throw OAuthError(QStringLiteral("Sign-in refused by the provider: ") + value("error") +
                             (description.isEmpty() ? QString() : QStringLiteral(": ") + description),
                         true);
    }
    const QString code = value("code");
    if (code.isEmpty())
        throw OAuthError(QStringLiteral("Sign-in failed: the provider sent no authorization code"), false);

    co_return co_await requestTokens(m_bridge, m_provider, codeGrant(code, redirectUri, verifier),
                                     Common::Clock::now());
}

} // namespace MailView

#pragma once

#include "bridge/args.h"
#include "bridge/bridgeerror.h"
#include "mail/imapquote.h"
#include "mail/imapsession.h"
#include "mail/mailboxname.h"
#include "mail/sessionpool.h"

#include <QString>
#include <memory>
#include <utility>

namespace Mail {

// The optional `authMethod` key: absent or "password" logs in with the
// password, "xoauth2" treats `password` as an OAuth 2.0 access token.
inline LoginMethod loginMethodFrom(const Bridge::Args &args)
{
    const std::optional<QString> method = args.optionalString(QStringLiteral("authMethod"));
    if (!method || *method == QLatin1String("password"))
        return LoginMethod::Password;
    if (*method == QLatin1String("xoauth2"))
        return LoginMethod::XOAuth2;
    throw args.error(QStringLiteral("authMethod"), QStringLiteral("expected \"password\" or \"xoauth2\""));
}

// The connection arguments every IMAP command carries.
struct ImapAccount
{
    QString host;
    quint16 port = 993;
    QString username;
    QString password; // the access token for LoginMethod::XOAuth2
    LoginMethod method = LoginMethod::Password;

    static ImapAccount fromArgs(const Bridge::Args &args)
    {
        ImapAccount account;
        account.host = args.string(QStringLiteral("host"));
        account.port = args.u16(QStringLiteral("port"));
        account.username = args.string(QStringLiteral("username"));
        account.password = args.string(QStringLiteral("password"));
        account.method = loginMethodFrom(args);
        return account;
    }

    // A logged-in session, reused from an earlier command when one waits.
    PooledSession open() const { return acquireSession(host, port, username, password, false, method); }
    // Always a new connection and login (testing the settings).
    PooledSession openFresh() const { return acquireSession(host, port, username, password, true, method); }
};

// Runs one IMAP step and turns its failure into the step's error string,
// for example "Select error: No Response: Mailbox doesn't exist: Missing".
template <typename Step> auto imapStep(const char *prefix, Step &&step) -> decltype(step())
{
    try {
        return std::forward<Step>(step)();
    } catch (const ImapError &e) {
        throw Bridge::BridgeError(QString::fromUtf8(prefix) + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what()));
    } catch (const InvalidInputError &e) {
        throw Bridge::BridgeError(QString::fromUtf8(prefix) + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what()));
    }
}

// Quotes a mailbox name (in modified UTF-7, see encodeMailboxName) before
// any connection is made, so a name that cannot be sent fails the call with
// nothing sent.
inline QByteArray quotedMailbox(const QString &name)
{
    try {
        imapQuoted(name); // a line break or NUL is refused as typed, not encoded
        return imapQuoted(encodeMailboxName(name));
    } catch (const InvalidInputError &e) {
        throw Bridge::BridgeError(QString::fromUtf8(e.what()));
    }
}

} // namespace Mail

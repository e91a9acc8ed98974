#pragma once

#include "mail/tlsconnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <stdexcept>

struct mailimap;
struct clist_s;
typedef struct clist_s clist;

namespace Bridge {
class BridgeError;
}

namespace Mail {

struct StreamState;

// A failed IMAP step; what() is the description that follows the step's
// prefix: "No Response: " or "Bad Response: " and the server's text for a
// tagged refusal, or what went wrong on the connection.
class ImapError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    ImapError(const std::string &what, QByteArray responseCode)
        : std::runtime_error(what), m_responseCode(std::move(responseCode))
    {
    }

    // The atom of the refusal's response code ("ALREADYEXISTS" for
    // "NO [ALREADYEXISTS] ..."), empty when it carried none we know.
    const QByteArray &responseCode() const { return m_responseCode; }

private:
    QByteArray m_responseCode;
};

// A reused session failed before it answered anything: it died while it
// waited for this command (the server timed it out, restarted or kicked
// it). The command runs again once on a new session, so no caller sees it.
class StaleSessionError final : public std::exception
{
public:
    explicit StaleSessionError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// FETCH answers as parsed by libetpan (a clist of mailimap_msg_att).
struct FetchListDeleter
{
    void operator()(clist *list) const;
};
using FetchList = std::unique_ptr<clist, FetchListDeleter>;

// How a session proves who it is: the account's password (LOGIN), or an
// OAuth 2.0 access token (AUTHENTICATE XOAUTH2) for providers that refuse
// passwords.
enum class LoginMethod { Password, XOAuth2 };

struct ListedMailbox
{
    QByteArray name; // exactly as the server listed it
    char delimiter;  // 0 when the server said NIL
};

// One authenticated IMAP session, used by one command on one thread. Commands
// are written by us (quoted strings throughout) and every answer is read with
// libetpan's response parser.
class ImapSession final
{
public:
    // Opens TLS, reads the greeting and logs in. Throws Bridge::BridgeError
    // with "TLS error: ", "Connection failed: " or "Login failed: ".
    // `secret` is the password, or the access token for LoginMethod::XOAuth2.
    static std::unique_ptr<ImapSession> open(const QString &host, quint16 port, const QString &username,
                                             const QString &secret,
                                             LoginMethod method = LoginMethod::Password);
    ~ImapSession();
    ImapSession(const ImapSession &) = delete;
    ImapSession &operator=(const ImapSession &) = delete;

    // Each throws ImapError when the step fails, and Bridge::BridgeError
    // with "Connection failed: " when the connection does (closed, timed
    // out, an answer over the size limits): no later step could run then.
    void run(const QByteArray &command);
    quint32 select(const QByteArray &quotedMailbox); // answers EXISTS
    QList<ListedMailbox> list();
    QList<quint32> search(const QByteArray &command); // "SEARCH ..." or "UID SEARCH ..."
    FetchList fetch(const QByteArray &command);       // "FETCH ..." or "UID FETCH ..."
    void append(const QByteArray &mailbox, const QByteArray &message, bool seen);

    // Whether the server announced the extension (UIDPLUS, MOVE, ...); the
    // capabilities are asked for once per session.
    bool hasCapability(const char *name);

    // Polite end of a successful call; failures are of no interest then.
    void logout() noexcept;
    // LOGOUT within `limit` (a waiting session being closed).
    void logout(std::chrono::milliseconds limit) noexcept;

    // A command takes the session: a new time budget, and whether it was
    // used before. A reused session that fails before its first answer
    // throws StaleSessionError instead of the connection's error.
    void beginCommand(bool reused);
    bool wentStale() const { return m_stale; }
    // Nothing arrived while the session waited (no BYE, no close) and the
    // parser holds no unread bytes: safe to lend.
    bool quietWhileIdle() const;

private:
    ImapSession(mailimap *imap, std::unique_ptr<TlsConnection> connection,
                std::unique_ptr<StreamState> state);
    void exchange(const QByteArray &command);
    void authenticateXOAuth2(const QString &username, const QString &accessToken);
    Bridge::BridgeError streamError() const;
    ImapError codeError(int code) const;

    mailimap *m_imap;
    std::unique_ptr<TlsConnection> m_connection;
    std::unique_ptr<StreamState> m_state;
    bool m_capabilitiesKnown = false;
    bool m_reused = false;
    bool m_answered = false; // since the current command took the session
    bool m_stale = false;
};

} // namespace Mail

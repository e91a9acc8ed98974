#pragma once

#include "mail/imapsession.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace Mail {

// How long a logged-in session waits for the next command before it is
// closed, and how many may wait per account.
inline constexpr std::chrono::seconds kSessionIdleLimit{60};
inline constexpr int kIdleSessionsPerAccount = 3;

// Which logins a session may serve: the same server, user and password (or
// access token). The secret is kept as a digest only.
struct SessionKey
{
    QString host;
    quint16 port = 0;
    QString username;
    QByteArray passwordDigest;

    static SessionKey of(const QString &host, quint16 port, const QString &username, const QString &password,
                         LoginMethod method = LoginMethod::Password);
    bool sameLogin(const SessionKey &other) const
    {
        return host == other.host && port == other.port && username == other.username;
    }
    bool operator==(const SessionKey &other) const = default;
};

// A session lent to one command on one thread. done() hands it back for the
// next command; a lease that ends without done() (the command failed) closes
// its session, so no command ever gets a session in an unknown state.
class PooledSession final
{
public:
    PooledSession(std::unique_ptr<ImapSession> session, SessionKey key);
    PooledSession(PooledSession &&) noexcept = default;
    PooledSession &operator=(PooledSession &&) noexcept = default;
    ~PooledSession();

    ImapSession *operator->() const { return m_session.get(); }
    ImapSession &operator*() const { return *m_session; }

    // The command finished well: the session waits for the next one (or
    // logs out when reuse is off).
    void done() noexcept;

private:
    std::unique_ptr<ImapSession> m_session;
    SessionKey m_key;
};

// A logged-in session for the key: one left by an earlier command when one
// is waiting and still quiet, otherwise a new connection and login (errors as
// ImapSession::open). `fresh` skips the waiting ones.
PooledSession acquireSession(const QString &host, quint16 port, const QString &username,
                             const QString &password, bool fresh = false,
                             LoginMethod method = LoginMethod::Password);

// While one lives on a thread, every session acquired there is new: the
// second attempt of a command whose reused session turned out dead.
class FreshSessionScope final
{
public:
    FreshSessionScope();
    ~FreshSessionScope();
    FreshSessionScope(const FreshSessionScope &) = delete;
    FreshSessionScope &operator=(const FreshSessionScope &) = delete;

private:
    bool m_previous;
};

// How long sessions parked from now on may wait (kSessionIdleLimit unless
// a test shortens it).
void setSessionIdleLimit(std::chrono::milliseconds limit);
// Reuse is on by default; off, every command logs in and out as on its own.
void setSessionReuse(bool on);
// Logins made for commands since the process started.
quint64 sessionLogins();
// Sessions waiting right now (all accounts).
int idleSessionCount();
// Logs out the waiting sessions of one login (the account was changed or
// removed), or of every login.
void closeIdleSessions(const QString &host, quint16 port, const QString &username);
void closeIdleSessions();

} // namespace Mail

#include "mail/sessionpool.h"

#include <QCryptographicHash>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <openssl/ssl.h>
#include <thread>
#include <vector>

namespace Mail {

namespace {

using Clock = std::chrono::steady_clock;

// A closing LOGOUT must not hold anything up for long: the session is not
// needed any more, the server times it out by itself.
constexpr std::chrono::milliseconds kLogoutLimit{2000};

thread_local bool freshSessionsOnly = false;
std::atomic<std::chrono::milliseconds::rep> idleLimitMs{
    std::chrono::duration_cast<std::chrono::milliseconds>(kSessionIdleLimit).count()};

struct IdleSession
{
    SessionKey key;
    std::unique_ptr<ImapSession> session;
    Clock::time_point until; // closed then unless a command takes it
};

using SessionList = std::vector<std::unique_ptr<ImapSession>>;

void logOut(SessionList sessions)
{
    for (const auto &session : sessions)
        session->logout(kLogoutLimit);
}

// The waiting sessions and the thread that closes them once they have
// waited kSessionIdleLimit. Sessions are closed outside the lock: a LOGOUT
// waits for the network.
class Pool final
{
public:
    Pool()
    {
        // OpenSSL frees itself at exit; initialising it first makes this
        // pool's destructor run before that, while SSL_free still works.
        OPENSSL_init_ssl(0, nullptr);
    }
    ~Pool()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_reaper.joinable())
            m_reaper.join();
        // At exit the sessions just close; a LOGOUT could hold up quitting.
    }

    std::atomic<bool> enabled{true};
    std::atomic<quint64> logins{0};

    // The most recently parked quiet session of the key, or none. Sessions of
    // the same login with another password (the password was changed) and
    // sessions that are not quiet any more are closed on the way.
    std::unique_ptr<ImapSession> take(const SessionKey &key)
    {
        std::unique_ptr<ImapSession> found;
        SessionList closing;
        {
            const std::lock_guard lock(m_mutex);
            for (auto i = m_idle.size(); i-- > 0;) {
                IdleSession &waiting = m_idle[i];
                if (!waiting.key.sameLogin(key) || (waiting.key == key && found))
                    continue;
                if (waiting.key == key && waiting.session->quietWhileIdle())
                    found = std::move(waiting.session);
                else
                    closing.push_back(std::move(waiting.session));
                m_idle.erase(m_idle.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (auto &session : closing)
            session.reset(); // gone bad or of an old password: no LOGOUT
        return found;
    }

    void park(SessionKey key, std::unique_ptr<ImapSession> session)
    {
        SessionList closing;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_idle.push_back({std::move(key), std::move(session),
                              Clock::now() + std::chrono::milliseconds(idleLimitMs.load())});
            const SessionKey &parked = m_idle.back().key;
            const auto count = std::count_if(m_idle.begin(), m_idle.end(),
                                             [&](const IdleSession &s) { return s.key == parked; });
            if (count > kIdleSessionsPerAccount) {
                const auto oldest = std::find_if(m_idle.begin(), m_idle.end(),
                                                 [&](const IdleSession &s) { return s.key == parked; });
                closing.push_back(std::move(oldest->session));
                m_idle.erase(oldest);
            }
            if (!m_reaper.joinable())
                m_reaper = std::thread([this] { reap(); });
        }
        m_wake.notify_all();
        logOut(std::move(closing));
    }

    // Every waiting session matching `match`.
    template <typename Match> void close(Match match)
    {
        SessionList closing;
        {
            const std::lock_guard lock(m_mutex);
            const auto end = std::stable_partition(m_idle.begin(), m_idle.end(),
                                                   [&](const IdleSession &s) { return !match(s.key); });
            for (auto it = end; it != m_idle.end(); ++it)
                closing.push_back(std::move(it->session));
            m_idle.erase(end, m_idle.end());
        }
        logOut(std::move(closing));
    }

    int idleCount()
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(m_idle.size());
    }

private:
    void reap()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            SessionList expired;
            const auto now = Clock::now();
            auto next = Clock::time_point::max();
            for (auto it = m_idle.begin(); it != m_idle.end();) {
                if (now >= it->until) {
                    expired.push_back(std::move(it->session));
                    it = m_idle.erase(it);
                } else {
                    next = std::min(next, it->until);
                    ++it;
                }
            }
            if (!expired.empty()) {
                lock.unlock();
                logOut(std::move(expired));
                lock.lock();
                continue;
            }
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<IdleSession> m_idle; // oldest first
    std::thread m_reaper;
    bool m_stopping = false;
};

Pool &pool()
{
    static Pool instance;
    return instance;
}

} // namespace

SessionKey SessionKey::of(const QString &host, quint16 port, const QString &username, const QString &password,
                          LoginMethod method)
{
    // The method goes into the digest: a token session never serves a
    // password login that happens to carry the same text.
    const QByteArray secret = (method == LoginMethod::XOAuth2 ? "xoauth2:" : "password:") + password.toUtf8();
    return {host, port, username, QCryptographicHash::hash(secret, QCryptographicHash::Sha256)};
}

PooledSession::PooledSession(std::unique_ptr<ImapSession> session, SessionKey key)
    : m_session(std::move(session)), m_key(std::move(key))
{
}

PooledSession::~PooledSession()
{
    if (!m_session)
        return;
    // The command failed: its session is closed. When the session had died
    // while waiting, the others of its login likely did too (a restarted
    // server), and the retry must not meet them.
    if (m_session->wentStale())
        pool().close([&](const SessionKey &key) { return key == m_key; });
    m_session.reset();
}

void PooledSession::done() noexcept
{
    if (!m_session)
        return;
    if (!pool().enabled) {
        m_session->logout();
        m_session.reset();
        return;
    }
    pool().park(std::move(m_key), std::move(m_session));
}

PooledSession acquireSession(const QString &host, quint16 port, const QString &username,
                             const QString &password, bool fresh, LoginMethod method)
{
    SessionKey key = SessionKey::of(host, port, username, password, method);
    Pool &sessions = pool();
    if (sessions.enabled && !fresh && !freshSessionsOnly) {
        if (auto session = sessions.take(key)) {
            session->beginCommand(true);
            return PooledSession(std::move(session), std::move(key));
        }
    }
    auto session = ImapSession::open(host, port, username, password, method);
    ++sessions.logins;
    session->beginCommand(false);
    return PooledSession(std::move(session), std::move(key));
}

FreshSessionScope::FreshSessionScope() : m_previous(freshSessionsOnly)
{
    freshSessionsOnly = true;
}

FreshSessionScope::~FreshSessionScope()
{
    freshSessionsOnly = m_previous;
}

void setSessionIdleLimit(std::chrono::milliseconds limit)
{
    idleLimitMs = limit.count();
}

void setSessionReuse(bool on)
{
    pool().enabled = on;
    if (!on)
        closeIdleSessions();
}

quint64 sessionLogins()
{
    return pool().logins;
}

int idleSessionCount()
{
    return pool().idleCount();
}

void closeIdleSessions(const QString &host, quint16 port, const QString &username)
{
    const SessionKey login{host, port, username, {}};
    pool().close([&](const SessionKey &key) { return key.sameLogin(login); });
}

void closeIdleSessions()
{
    pool().close([](const SessionKey &) { return true; });
}

} // namespace Mail

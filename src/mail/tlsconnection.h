#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <stdexcept>

typedef struct ssl_st SSL;

namespace Mail {

// A failure of the TLS layer or of the socket under it; what() is the
// description that follows a command's error prefix.
class TransportError final : public std::runtime_error
{
public:
    enum class Stage { Configuration, Connection };
    TransportError(Stage stage, const QString &description)
        : std::runtime_error(description.toStdString()), m_stage(stage)
    {
    }
    Stage stage() const { return m_stage; }

private:
    Stage m_stage;
};

// Time limits of one mail connection, in seconds. A server that stops
// answering must not hold a worker of the blocking pool forever.
inline constexpr int kConnectTimeoutSeconds = 30;
inline constexpr int kReadTimeoutSeconds = 120;
// The whole of one mail command (connect, every read and write) must end
// within this many seconds: a server that trickles a byte now and then never
// trips the read limit but must not hold the command for ever.
inline constexpr int kCommandDeadlineSeconds = 300;

// The deadline connections opened from now on get; tests shorten it.
void setCommandDeadline(std::chrono::milliseconds limit);
std::chrono::milliseconds commandDeadline();

// One TCP connection with TLS from the first byte: every address of the host
// is tried in turn, the certificate chain and the host name are verified, SNI
// is sent. Trust comes from the platform's CA store, or only from the bundle
// named by SSL_CERT_FILE when that variable is set.
class TlsConnection final
{
public:
    // Throws TransportError (Configuration when the TLS context cannot be
    // built, Connection for resolving, connecting and the handshake).
    static std::unique_ptr<TlsConnection> open(const QString &host, quint16 port);
    ~TlsConnection();
    TlsConnection(const TlsConnection &) = delete;
    TlsConnection &operator=(const TlsConnection &) = delete;

    // Blocking read and write with the read limit and the command's
    // deadline; -1 on failure, with lastError() describing it ("timed out
    // ..." for either limit); 0 from read() when the peer closed.
    qint64 read(char *buffer, qint64 size);
    qint64 write(const char *data, qint64 size);
    int fd() const { return m_fd; }
    const QString &lastError() const { return m_lastError; }

    // Waits until the socket is ready for `events` (poll flags); false when
    // a time limit ran out first, with the reason kept for lastError().
    bool waitReady(short events);

    // A new time budget from now (a pooled connection serving its next
    // command, or a short one for a closing LOGOUT).
    void restartDeadline(std::chrono::milliseconds budget);
    // True when nothing has arrived and the peer has not closed: the state
    // of a healthy connection between commands.
    bool quiet() const;

private:
    using Clock = std::chrono::steady_clock;
    TlsConnection(int fd, SSL *ssl, Clock::time_point deadline) : m_fd(fd), m_ssl(ssl), m_deadline(deadline)
    {
    }
    QString describeFailure(int sslResult, const char *operation);

    int m_fd = -1;
    SSL *m_ssl = nullptr;
    Clock::time_point m_deadline;
    QString m_timeout; // why the last wait ran out, empty when it did not
    QString m_lastError;
};

} // namespace Mail

#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QTest>
#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A scripted IMAP server on loopback with the test certificate of
// "localhost": TLS from the first byte, and a script per connection (taken
// in order) that plays what a broken or hostile server would send.
class FakeImapServer final
{
public:
    // The script's view of the connection.
    class Peer
    {
    public:
        explicit Peer(SSL *ssl) : m_ssl(ssl) {}
        // One line without its CRLF; empty when the client went away.
        QByteArray readLine()
        {
            QByteArray line;
            char c = 0;
            while (SSL_read(m_ssl, &c, 1) == 1) {
                if (c == '\n')
                    return line.endsWith('\r') ? line.chopped(1) : line;
                line += c;
            }
            return {};
        }
        bool send(const QByteArray &data) { return SSL_write(m_ssl, data.constData(), int(data.size())) > 0; }
        // Reads the next command and answers it "<tag> OK done"; the command
        // text (after the tag) is returned.
        QByteArray answerOk(const QByteArray &untagged = {})
        {
            const QByteArray line = readLine();
            const qsizetype space = line.indexOf(' ');
            send(untagged + line.left(space) + " OK done\r\n");
            return line.mid(space + 1);
        }

    private:
        SSL *m_ssl;
    };
    using Script = std::function<void(Peer &)>;

    explicit FakeImapServer(Script script) : FakeImapServer(QList<Script>{std::move(script)}) {}
    explicit FakeImapServer(QList<Script> scripts)
    {
        // Writing to a client that hung up must not end the test.
        ::signal(SIGPIPE, SIG_IGN);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0)
            qFatal("fake IMAP server: cannot listen");
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, scripts = std::move(scripts)] {
            for (const Script &script : scripts) {
                if (!serve(script))
                    return;
            }
        });
    }
    ~FakeImapServer()
    {
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

    // The usual opening: greeting, then LOGIN accepted.
    static void greetAndLogin(Peer &peer, const QByteArray &capabilities = "IMAP4rev1")
    {
        peer.send("* OK [CAPABILITY " + capabilities + "] fake ready\r\n");
        peer.answerOk();
    }

private:
    // False when no client came.
    bool serve(const Script &script)
    {
        pollfd pfd{m_listener, POLLIN, 0};
        if (::poll(&pfd, 1, 20000) != 1)
            return false;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(ctx, qgetenv("QN_TLS_CERT").constData());
        SSL_CTX_use_PrivateKey_file(ctx, qgetenv("QN_TLS_KEY").constData(), SSL_FILETYPE_PEM);
        SSL *ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        // A client that is gone must not leave the script waiting for ever.
        timeval limit{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (SSL_accept(ssl) == 1) {
            Peer peer(ssl);
            script(peer);
        }
        SSL_free(ssl);
        SSL_CTX_free(ctx);
        ::close(fd);
        return true;
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

#pragma once

#include <QObject>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace MailView {

// The redirect target of a sign-in in the system browser: a small HTTP
// listener on 127.0.0.1 at a port the system picks. The first GET of "/"
// is the answer; the browser gets a page saying it may be closed, and the
// listener stops. Other paths (a favicon) get 404 and do not count.
class LoopbackReceiver final : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackReceiver(QObject *parent = nullptr);
    ~LoopbackReceiver() override;

    // False when no port could be opened.
    bool listen();
    // http://127.0.0.1:<port>/
    QUrl redirectUri() const;
    void close();

Q_SIGNALS:
    void answered(const QUrlQuery &query);

private:
    void accept();
    void readRequest(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_done = false;
};

} // namespace MailView

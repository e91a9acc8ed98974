#include "mail/loopbackreceiver.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace MailView {

namespace {

// A request line with a query is well under this; more is not a browser
// bringing back a sign-in (bytes).
constexpr qsizetype kMaxRequestBytes = 16 * 1024;

void reply(QTcpSocket *socket, const QByteArray &status, const QByteArray &html)
{
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Connection: close\r\nContent-Length: " +
                  QByteArray::number(html.size()) + "\r\n\r\n" + html);
    socket->disconnectFromHost();
}

QByteArray page(const QByteArray &text)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quillnest</title></head>"
           "<body style=\"font-family:sans-serif;margin:3em\"><p>" +
           text + "</p></body></html>";
}

} // namespace

LoopbackReceiver::LoopbackReceiver(QObject *parent)
    : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &LoopbackReceiver::accept);
}

LoopbackReceiver::~LoopbackReceiver() = default;

bool LoopbackReceiver::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void LoopbackReceiver::close()
{
    m_server->close();
}

QUrl LoopbackReceiver::redirectUri() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()));
}

void LoopbackReceiver::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void LoopbackReceiver::readRequest(QTcpSocket *socket)
{
    if (socket->property("qn_replied").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            socket->setProperty("qn_replied", true);
            reply(socket, "414 URI Too Long", page("The request is too long."));
        }
        return;
    }
    socket->setProperty("qn_replied", true);
    const QList<QByteArray> parts = socket->readLine(kMaxRequestBytes).trimmed().split(' ');
    if (parts.size() != 3 || parts.at(0) != "GET" || !parts.at(2).startsWith("HTTP/1.")) {
        reply(socket, "400 Bad Request", page("This address only takes the answer of a sign-in."));
        return;
    }
    const QUrl target = QUrl::fromEncoded(parts.at(1));
    if (target.path() != QLatin1String("/") || m_done) {
        reply(socket, "404 Not Found", page("Nothing here."));
        return;
    }
    m_done = true;
    reply(socket, "200 OK", page("You can close this tab and return to Quillnest."));
    m_server->close();
    Q_EMIT answered(QUrlQuery(target));
}

} // namespace MailView

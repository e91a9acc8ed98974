#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback HTTP server with fixed answers by path, recording the request
// lines it received ("POST /a"). A path without an answer is held open
// without a reply, like a server that hangs.
class CannedServer final : public QObject
{
public:
    explicit CannedServer(QHash<QByteArray, QByteArray> answers) : m_answers(std::move(answers))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }
    const QList<QByteArray> &requests() const { return m_requests; }
    // The header block of each request, request line first.
    const QList<QByteArray> &heads() const { return m_heads; }

    // "HTTP/1.1 302 Found" with a Location header and an empty body.
    static QByteArray redirect(int status, const QByteArray &location)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    static QByteArray ok(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_requests.append(requestLine.value(0) + ' ' + requestLine.value(1));
        m_heads.append(buffer.left(headerEnd));
        m_buffers.remove(socket);
        const auto answer = m_answers.constFind(requestLine.value(1));
        if (answer == m_answers.constEnd())
            return;
        socket->write(*answer);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_heads;
};

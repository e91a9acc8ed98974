#pragma once

#include <QByteArray>
#include <QTcpServer>

// A loopback HTTP server that answers every request with one fixed
// response, for the answers a real account service never gives.
class CannedHttpServer final : public QTcpServer
{
    Q_OBJECT
public:
    explicit CannedHttpServer(QObject *parent = nullptr);

    // Answers with this status and body (Content-Type application/json).
    void setResponse(int status, const QByteArray &body);
    QString baseUrl() const;
    int requestCount() const { return m_requests; }

private:
    void answer(class QTcpSocket *socket);

    QByteArray m_response;
    int m_requests = 0;
};

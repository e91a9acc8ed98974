#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Host {
class CommandBridge;
}

namespace Shell {

// One HTTP answer as read through the host's HTTP service.
struct HttpResponse
{
    int status = 0;
    QString statusText;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// The request left but no answer came back (refused connection, unknown
// host, broken TLS, ...). what() holds the transport's own words, for the log.
class HttpUnreachable final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Sends one request through the host's HTTP service (fetch, fetch_send, then
// fetch_read_body until done) and reads the whole body. `jsonBody`, when
// given, goes out as is with "Content-Type: application/json". Throws
// Bridge::BridgeError for a request the service refuses (a URL outside the
// HTTP scope) and HttpUnreachable for a network failure.
QCoro::Task<HttpResponse> httpRequest(Host::CommandBridge &bridge, QString method, QString url,
                                      std::optional<QByteArray> jsonBody = std::nullopt);

// A request with a body of any type, and redirects optionally left
// unfollowed (the 3xx answer comes back as it is).
struct HttpRequestBody
{
    QByteArray data;
    QString contentType;
};
QCoro::Task<HttpResponse> httpRequest(Host::CommandBridge &bridge, QString method, QString url,
                                      HttpRequestBody body, bool followRedirects);

// A JSON object text with string fields in exactly the given order (a
// QJsonObject would sort its keys).
QByteArray orderedJsonObject(const QList<std::pair<QString, QString>> &fields);

// `base` + `path` with exactly one "/" between them.
QString joinUrl(const QString &base, const QString &path);

} // namespace Shell

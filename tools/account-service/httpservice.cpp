#include "httpservice.h"

#include <httplib.h>

#include <QFile>

#include <sys/socket.h>

#include <cstdio>
#include <exception>
#include <optional>

namespace Accounts {

namespace {

// Sign-in bodies are a few hundred bytes; anything near this is not a client
// of ours and is refused with 413 before it is read.
constexpr size_t kMaxBodyBytes = 64 * 1024;

// An idle keep-alive connection holds a worker until this runs out, and
// stopping the service waits for every worker: keep it short (seconds).
constexpr time_t kKeepAliveSeconds = 1;

// A client that sends nothing for this long is dropped (seconds), and there
// are enough workers that a crowd of slow clients (one header line every
// second or so) cannot hold every one of them and stall the sign-ins.
constexpr time_t kReadTimeoutSeconds = 2;
constexpr size_t kWorkers = 64;

constexpr const char *kJson = "application/json";

void send(httplib::Response &res, const Reply &reply)
{
    res.status = reply.status;
    res.set_content(reply.body.constData(), static_cast<size_t>(reply.body.size()), kJson);
}

// The body, read through the handler so the size limit holds for chunked
// bodies as well (the library's own limit covers only Content-Length);
// nullopt when it is larger than the limit.
std::optional<QByteArray> readBody(const httplib::Request &req, const httplib::ContentReader &reader)
{
    if (req.get_header_value<uint64_t>("Content-Length") > kMaxBodyBytes)
        return std::nullopt;
    QByteArray body;
    bool tooLarge = false;
    reader([&](const char *data, size_t length) {
        if (static_cast<size_t>(body.size()) + length > kMaxBodyBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, static_cast<qsizetype>(length));
        return true;
    });
    if (tooLarge)
        return std::nullopt;
    return body;
}

QString textForStatus(int status)
{
    switch (status) {
    case 404:
        return QStringLiteral("Not found");
    case 405:
        return QStringLiteral("Method not allowed");
    case 413:
        return QStringLiteral("Request body too large (limit 64 KiB)");
    case 500:
        return QStringLiteral("Internal server error");
    default:
        return QStringLiteral("Request failed with HTTP status %1").arg(status);
    }
}

// The path comes percent-decoded from the client: keep control characters out
// of the log so a request cannot forge log lines.
std::string printable(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    return out;
}

} // namespace

HttpService::HttpService(const AccountApi &api, QString manifestPath)
    : m_api(api), m_manifestPath(std::move(manifestPath)), m_server(std::make_unique<httplib::Server>())
{
    m_server->set_payload_max_length(kMaxBodyBytes);
    m_server->set_keep_alive_timeout(kKeepAliveSeconds);
    m_server->set_read_timeout(kReadTimeoutSeconds);
    m_server->set_write_timeout(kReadTimeoutSeconds);
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // The library listens with a backlog of 5: a crowd of connections then
    // overflows it, and the requests of those waiting arrive only after TCP
    // retransmits. The listening socket is noted here to widen it in bind().
    m_server->set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        m_listenSocket = sock;
    });
    addRoutes();
}

HttpService::~HttpService() = default;

void HttpService::addRoutes()
{
    httplib::Server &server = *m_server;
    const auto post = [&server](const char *path, auto call) {
        server.Post(path, [call](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &reader) {
            const std::optional<QByteArray> body = readBody(req, reader);
            if (!body) {
                // The rest of the body is never read: the connection ends here.
                res.set_header("Connection", "close");
                send(res, AccountApi::error(413, textForStatus(413)));
                return;
            }
            send(res, call(*body));
        });
    };
    post("/api/auth/register", [this](const QByteArray &body) { return m_api.registerUser(body); });
    post("/api/auth/login", [this](const QByteArray &body) { return m_api.login(body); });
    post("/api/auth/change-password", [this](const QByteArray &body) { return m_api.changePassword(body); });
    server.Get("/update.json", [this](const httplib::Request &, httplib::Response &res) {
        if (m_manifestPath.isEmpty()) {
            send(res, AccountApi::error(404, QStringLiteral("No update manifest is configured")));
            return;
        }
        // Read on every request so an edit to the file shows at once.
        QFile file(m_manifestPath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "update manifest %s: %s\n", qPrintable(m_manifestPath),
                         qPrintable(file.errorString()));
            send(res, AccountApi::error(404, QStringLiteral("Update manifest not available")));
            return;
        }
        send(res, Reply{200, file.readAll()});
    });

    // Every error answer carries a JSON {"error"} body, including the ones the
    // library makes itself (unknown path, body too large).
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
            if (res.body.empty())
                send(res, AccountApi::error(res.status, textForStatus(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [](const httplib::Request &req, httplib::Response &res, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s %s failed: %s\n", printable(req.method).c_str(),
                             printable(req.path).c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "%s %s failed\n", printable(req.method).c_str(),
                             printable(req.path).c_str());
            }
            send(res, AccountApi::error(500, textForStatus(500)));
        });
    server.set_logger([](const httplib::Request &req, const httplib::Response &res) {
        std::fprintf(stderr, "%s %s %d\n", printable(req.method).c_str(), printable(req.path).c_str(),
                     res.status);
    });
}

int HttpService::bind(const ListenAddress &address)
{
    const int port = address.port == 0
                         ? m_server->bind_to_any_port(address.host)
                         : (m_server->bind_to_port(address.host, address.port) ? address.port : -1);
    // Listening again on a listening socket only changes its backlog.
    if (port > 0 && m_listenSocket >= 0)
        ::listen(m_listenSocket, SOMAXCONN);
    return port;
}

bool HttpService::serve()
{
    return m_server->listen_after_bind();
}

bool HttpService::isRunning() const
{
    return m_server->is_running();
}

void HttpService::stop()
{
    m_server->stop();
}

} // namespace Accounts

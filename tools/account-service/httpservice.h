#pragma once

#include "accountapi.h"
#include "listenaddress.h"

#include <QString>

#include <memory>

namespace httplib {
class Server;
}

namespace Accounts {

// The HTTP face of the service: routes, JSON errors, the 64 KiB body limit
// (chunked bodies included), read time limits, the update manifest and a one-line access log (method, path,
// status; never a body) on stderr.
class HttpService final
{
public:
    HttpService(const AccountApi &api, QString manifestPath);
    ~HttpService();
    HttpService(const HttpService &) = delete;
    HttpService &operator=(const HttpService &) = delete;

    // Binds and starts listening; returns the port, or -1 when binding failed.
    int bind(const ListenAddress &address);
    // Serves until stop(); returns false when the server failed.
    bool serve();
    bool isRunning() const;
    // Safe from another thread; call once, while isRunning().
    void stop();

private:
    void addRoutes();

    const AccountApi &m_api;
    QString m_manifestPath;
    std::unique_ptr<httplib::Server> m_server;
    int m_listenSocket = -1;
};

} // namespace Accounts

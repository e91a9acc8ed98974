#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace Accounts {

// A command line the service cannot run with; main() prints the text and
// exits with status 2.
class UsageError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where the service listens: a loopback address only, since it serves
// password logins over plain HTTP.
struct ListenAddress
{
    std::string host; // numeric: "127.0.0.1", any 127.x.y.z, or "::1"
    int port = 0;     // 0 lets the system pick a free port

    // "127.0.0.1:PORT" or "[::1]:PORT".
    std::string withPort(int actualPort) const;

    // Parses "HOST:PORT" ("localhost" means 127.0.0.1, IPv6 as "[::1]:PORT").
    // Throws UsageError for a malformed text or a host that is not loopback.
    static ListenAddress parse(const QString &text);
};

} // namespace Accounts

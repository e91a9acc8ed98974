#include "listenaddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace Accounts {

namespace {

bool isDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Numeric loopback addresses only: a host name could resolve to anything.
// Returns the address in its canonical text form, or an empty string.
std::string canonicalLoopback(const std::string &host)
{
    char text[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        // 127.0.0.0/8; s_addr is in network byte order.
        if ((ntohl(v4.s_addr) >> 24) != 127)
            return {};
        return inet_ntop(AF_INET, &v4, text, sizeof text) ? std::string(text) : std::string();
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1 && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0)
        return "::1";
    return {};
}

} // namespace

std::string ListenAddress::withPort(int actualPort) const
{
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return shownHost + ":" + std::to_string(actualPort);
}

ListenAddress ListenAddress::parse(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw UsageError("--listen expects HOST:PORT, for example 127.0.0.1:8787");

    QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    const int port = isDigits(portText) ? portText.toInt() : -1;
    if (port < 0 || port > 65535)
        throw UsageError("--listen: port must be a number from 0 to 65535, got \"" + portText.toStdString() +
                         "\"");

    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");

    const std::string canonical = canonicalLoopback(host.toStdString());
    if (canonical.empty())
        throw UsageError("--listen: \"" + host.toStdString() +
                         "\" is not a loopback address; this service only listens on "
                         "127.0.0.1 (or another 127.x.y.z address) or [::1]");
    return ListenAddress{canonical, port};
}

} // namespace Accounts

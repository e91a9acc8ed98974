#include "host/httpscope.h"

#include <QUrl>

namespace Host {

QString checkHttpScope(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString refusal = QStringLiteral("url not allowed on the configured scope: %1").arg(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return refusal;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        const QString host = parsed.host().toLower();
        if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
            host == QLatin1String("::1"))
            return {};
    }
    return refusal;
}

QString checkOpenerScope(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    const bool allowed =
        parsed.isValid() &&
        (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") ||
         ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty()));
    return allowed ? QString() : QStringLiteral("Not allowed to open url %1").arg(url);
}

} // namespace Host

#pragma once

#include <QString>

namespace Host {

// Outbound HTTP may reach any host over HTTPS, and plain HTTP only on this
// machine (the loopback name, any port). Returns an empty string when `url`
// is inside that scope, else the error to fail with.
QString checkHttpScope(const QString &url);

// Opening with the system takes mailto:, tel:, http: and https: only.
QString checkOpenerScope(const QString &url);

} // namespace Host

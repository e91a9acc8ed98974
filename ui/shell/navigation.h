#pragma once

#include <QString>
#include <optional>

namespace Shell {

// Where the main frame is: a page key and, for the single-project page, the
// project's id.
struct Route
{
    QString page = QStringLiteral("dashboard");
    QString projectId;

    bool operator==(const Route &) const = default;
};

// Maps a path to its page: one of the fixed paths, or "/projects/<id>".
// Any other path gives nothing (the page does not change).
std::optional<Route> routeForPath(const QString &path);

// The inverse, for highlighting: an unknown page gives "/dashboard".
QString activePath(const Route &route);

// Pages shown inside a 24-pixel margin; the others lay out their own.
bool isPaddedPage(const QString &page);

} // namespace Shell

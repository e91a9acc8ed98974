#include "shell/navigation.h"

#include <QHash>

namespace Shell {

namespace {

const QHash<QString, QString> &pageByPath()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("/dashboard"), QStringLiteral("dashboard")},
        {QStringLiteral("/mails"), QStringLiteral("mails")},
        {QStringLiteral("/projects"), QStringLiteral("projects")},
        {QStringLiteral("/calendar"), QStringLiteral("calendar")},
        {QStringLiteral("/notes"), QStringLiteral("notes")},
        {QStringLiteral("/time"), QStringLiteral("time")},
        {QStringLiteral("/habits"), QStringLiteral("habits")},
        {QStringLiteral("/goals"), QStringLiteral("goals")},
        {QStringLiteral("/finance"), QStringLiteral("finance")},
        {QStringLiteral("/leads"), QStringLiteral("leads")},
        {QStringLiteral("/spreadsheets"), QStringLiteral("spreadsheets")},
        {QStringLiteral("/settings"), QStringLiteral("settings")},
    };
    return table;
}

const QString kProjectPrefix = QStringLiteral("/projects/");

} // namespace

std::optional<Route> routeForPath(const QString &path)
{
    if (const auto it = pageByPath().constFind(path); it != pageByPath().constEnd())
        return Route{*it, QString()};
    if (path.startsWith(kProjectPrefix))
        return Route{QStringLiteral("project"), path.mid(kProjectPrefix.size())};
    return std::nullopt;
}

QString activePath(const Route &route)
{
    if (route.page == QLatin1String("project"))
        return kProjectPrefix + route.projectId;
    for (auto it = pageByPath().constBegin(); it != pageByPath().constEnd(); ++it) {
        if (it.value() == route.page)
            return it.key();
    }
    return QStringLiteral("/dashboard");
}

bool isPaddedPage(const QString &page)
{
    return page == QLatin1String("project") || page == QLatin1String("calendar") ||
           page == QLatin1String("notes") || page == QLatin1String("settings");
}

} // namespace Shell

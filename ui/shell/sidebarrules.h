#pragma once

#include <QList>
#include <QString>

namespace Shell {

// One module entry of the sidebar.
struct NavEntry
{
    QString label;
    QString path;
    QString icon; // name of the embedded icon
    bool soon;    // not built yet: shown dimmed with a "Soon" badge, inert
};

// The sidebar's module entries, top to bottom.
const QList<NavEntry> &navEntries();

// The path whose entry carries the projects sub-list.
inline constexpr char kProjectsPath[] = "/projects";

// An entry is active on its own path and on every path below it, so a
// project page keeps "Projects" active.
bool isEntryActive(const QString &activePath, const QString &entryPath);

// The avatar's letters: the first character of each space-separated word,
// upper-cased, at most two; "?" without a name.
QString initialsFor(const QString &name);

} // namespace Shell

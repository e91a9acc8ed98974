#pragma once

#include <QString>

namespace Search {

// How the palette names a kind of item and where it lives when its module
// registered no opener of its own.
struct KindInfo
{
    QString label;  // "Task": the row's mark and the start of its description
    QString module; // "Projects"
    QString mark;   // one or two letters drawn in the row's badge
};

KindInfo kindInfo(const QString &kind);

// The page of an item: "/projects/<project>" for a task, the module's page
// for the others.
QString defaultPath(const QString &kind, const QString &itemId, const QString &parentId);

} // namespace Search

#pragma once

#include <QString>

namespace Common {

// Page changes requested by views ("/projects/<id>", "/dashboard", ...).
class Navigator
{
public:
    virtual ~Navigator() = default;
    virtual void navigate(const QString &path) = 0;
    // The project list changed: the sidebar reloads its project entries.
    virtual void projectsChanged() = 0;
};

} // namespace Common

#include "app/pages.h"

#ifdef QUILLNEST_HAVE_PROJECTS
#include "projects/boardview.h"
#include "projects/projectfilter.h"
#include "projects/projectsview.h"
#include "projects/projectstore.h"
#endif

namespace App {

namespace {

#ifdef QUILLNEST_HAVE_PROJECTS
// The sidebar lists the active projects in the projects view's order.
QCoro::Task<QList<Shell::SidebarProject>> sidebarProjects(Db::Database &db, QString userId)
{
    Projects::ProjectStore store(db);
    const QList<Projects::Project> projects = co_await store.listProjects(userId);
    QList<Shell::SidebarProject> entries;
    for (const Projects::Project &project : Projects::shownProjects(projects, QString()))
        entries.append(Shell::SidebarProject{project.id, project.name, project.color});
    co_return entries;
}
#endif

} // namespace

Shell::PageRegistry modulePages()
{
    Shell::PageRegistry pages;
#ifdef QUILLNEST_HAVE_PROJECTS
    pages.factories.insert(QStringLiteral("projects"), [](const Common::ModuleContext &context, const Shell::Route &) {
        return new Projects::ProjectsView(context);
    });
    pages.factories.insert(QStringLiteral("project"), [](const Common::ModuleContext &context, const Shell::Route &route) {
        return new Projects::BoardView(context, route.projectId);
    });
    pages.sidebarProjects = sidebarProjects;
#endif
    return pages;
}

} // namespace App

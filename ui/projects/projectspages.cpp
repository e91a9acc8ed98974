#include "projects/projectspages.h"

#include "projects/boardview.h"
#include "projects/pendingdeletions.h"
#include "projects/projectfilter.h"
#include "projects/projectstore.h"
#include "projects/projectsview.h"

namespace Projects {

namespace {

// The sidebar lists the active projects in the projects view's order,
// without one deleted a moment ago.
QCoro::Task<QList<Shell::SidebarProject>> sidebarProjects(Db::Database &db, QString userId)
{
    ProjectStore store(db);
    const QList<Project> projects = co_await store.listProjects(userId);
    QList<Shell::SidebarProject> entries;
    for (const Project &project : shownProjects(Pending::projects(projects), QString()))
        entries.append(Shell::SidebarProject{project.id, project.name, project.color});
    co_return entries;
}

// The board was just made: the task's details open once it has loaded.
void revealTask(QWidget *page, const Shell::FoundItem &task)
{
    BoardView *board = Shell::pageView<BoardView>(page);
    if (!board)
        return;
    QObject::connect(
        board, &BoardView::loaded, board, [board, taskId = task.id] { board->openTaskDetails(taskId); },
        Qt::SingleShotConnection);
}

// The new-task dialog of the board's first column, once the board has loaded.
void newTask(QWidget *page)
{
    BoardView *board = Shell::pageView<BoardView>(page);
    if (!board)
        return;
    const auto open = [](BoardView *shown) {
        const QList<ProjectColumn> &columns = shown->controller().model().columns();
        if (!columns.isEmpty())
            shown->openNewTaskDialog(columns.first().id);
    };
    if (board->controller().isLoading())
        Shell::whenReady<BoardView>(page, &BoardView::loaded, open);
    else
        open(board);
}

} // namespace

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("projects"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new ProjectsView(context); });
    registry.factories.insert(QStringLiteral("project"),
                              [](const Common::ModuleContext &context, const Shell::Route &route) {
                                  return new BoardView(context, route.projectId);
                              });
    registry.sidebarProjects = sidebarProjects;
    registry.itemOpeners.insert(QStringLiteral("task"),
                                Shell::ItemOpener{[](const Shell::FoundItem &task) {
                                                      return QStringLiteral("/projects/") + task.parentId;
                                                  },
                                                  revealTask});
    registry.itemOpeners.insert(
        QStringLiteral("project"),
        Shell::ItemOpener{
            [](const Shell::FoundItem &project) { return QStringLiteral("/projects/") + project.id; }, {}});
    // Deleted projects, columns and tasks wait out their undo window in the
    // database; the search leaves them (and what lies under them) out.
    registry.heldItems.append(Pending::isHeld);
    // A task needs a project: on a board it opens there, elsewhere the
    // palette asks which project first.
    registry.commands.append(
        Shell::PageCommand{QStringLiteral("New task"), QString(), newTask,
                           [](QWidget *page) { return !Shell::pageView<BoardView>(page); }});
}

} // namespace Projects

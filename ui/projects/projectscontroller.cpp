/*
 * Connects the projects page to the database. It holds the loaded list m_all, filtered through
 * pending deletions, and emits listChanged when the list is refreshed. reload, save, setArchived
 * and reorder are coroutines that go through ProjectStore, log failures through Common::attempt,
 * and check a ViewGuard after each await so a controller destroyed in the meantime is not touched.
 * remove hides a project at once and hands an undoable deletion to the toasts, and the rows go
 * only when that deletion commits. After changes the navigator is told so other parts refresh
 * their project lists.
 */
#include "projects/projectscontroller.h"

#include "common/guard.h"
#include "common/navigator.h"
#include "common/report.h"
#include "projects/pendingdeletions.h"
#include "projects/projectdialog.h"
#include "projects/projectstore.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProjects, "quillnest.projects")

namespace Projects {

namespace {

using namespace Qt::StringLiterals;

// The projects page's failures are only logged: the module shows no error toasts.
Common::Failure logged(const QString &action)
{
    return {lcProjects(), action, QString()};
}

QCoro::Task<void> storeProject(Db::Database &db, QString userId, QString editedId, ProjectForm form)
{
    ProjectStore store(db);
    // An empty editedId creates a project; otherwise only the name, description and colour are
    // patched.
    if (editedId.isEmpty()) {
        co_await store.createProject(userId, form.name, form.description, form.color);
        co_return;
    }
    ProjectPatch patch;
    patch.name = form.name;
    patch.description = form.description;
    patch.color = form.color;
    co_await store.updateProject(editedId, userId, patch);
}

QCoro::Task<void> storeOrder(Db::Database &db, QString userId, QList<Project> reordered)
{
    ProjectStore store(db);
    // Each project's sortOrder is written by its own update, one after another.
    for (const Project &project : reordered) {
        ProjectPatch patch;
        patch.sortOrder = project.sortOrder;
        co_await store.updateProject(project.id, userId, patch);
    }
}

QCoro::Task<void> deleteProjectRows(Db::Database &db, QString projectId, QString userId)
{
    ProjectStore store(db);
    co_await Common::attempt(store.deleteProject(projectId, userId), logged(u"deleting project"_s));
}

} // namespace

ProjectsController::ProjectsController(const Common::ModuleContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    // A restore from any view of the module reloads this list; the returned task is not awaited.
    connect(&Pending::notifier(), &Pending::Notifier::restored, this, [this] { reload(); });
}

QCoro::Task<void> ProjectsController::reload()
{
    const Common::ViewGuard<ProjectsController> guard(this);
    ProjectStore store(m_context.db);
    const std::optional<QList<Project>> projects =
        co_await Common::attempt(store.listProjects(m_context.userId), logged(u"loading projects"_s));
    // The controller was destroyed during the await, so members are left alone.
    if (!guard)
        co_return;
    // A failed reload keeps what the list showed; a failed first load shows none.
    if (projects || m_loading)
        m_all = Pending::projects(projects.value_or(QList<Project>()));
    // Cleared after the first attempt whether it succeeded or not, so only the first load can turn
    // a failure into an empty list.
    m_loading = false;
    Q_EMIT listChanged();
}

QCoro::Task<bool> ProjectsController::save(QString editedId, ProjectForm form)
{
    const Common::ViewGuard<ProjectsController> guard(this);
    const bool saved = co_await Common::attempt(storeProject(m_context.db, m_context.userId, editedId, form),
                                                logged(u"saving project"_s));
    // A failed save skips the reload and returns false.
    if (!guard || !saved)
        co_return saved;
    // Reloads before notifying, and checks the guard again because reload suspends too.
    co_await reload();
    if (guard)
        m_context.navigator.projectsChanged();
    co_return true;
}

QCoro::Task<void> ProjectsController::setArchived(QString projectId, bool archived)
{
    const Common::ViewGuard<ProjectsController> guard(this);
    ProjectStore store(m_context.db);
    ProjectPatch patch;
    patch.archived = archived;
    co_await Common::attempt(store.updateProject(projectId, m_context.userId, patch),
                             logged(u"archiving project"_s));
    // A failed update is only logged; the list is still reloaded.
    if (!guard)
        co_return;
    co_await reload();
    if (guard)
        m_context.navigator.projectsChanged();
}

Common::UndoableDeletion ProjectsController::pendingDeletion(const Project &project)
{
    // The closures capture a pointer and copies rather than the controller, because the commit can
    // run after this view is gone.
    Db::Database *db = &m_context.db;
    const QString id = project.id;
    const QString userId = m_context.userId;
    Common::UndoableDeletion deletion =
        Pending::deferred(id, project.name, [db, id, userId] { return deleteProjectRows(*db, id, userId); });
    // The navigator is the main frame, which outlives every undo window:
    // pending deletions are committed before a sign-out closes it.
    Common::Navigator *navigator = &m_context.navigator;
    // Pending's own undo runs first (release and the restored signal), then the navigator is told.
    deletion.undo = [restore = std::move(deletion.undo), navigator] {
        restore();
        navigator->projectsChanged();
    };
    return deletion;
}

void ProjectsController::remove(Project project)
{
    // Held first, so Pending::projects drops the project from m_all now and later reloads keep
    // leaving it out until the commit releases it.
    Pending::hold(project.id);
    m_all = Pending::projects(m_all);
    Q_EMIT listChanged();
    m_context.navigator.projectsChanged();
    m_context.toasts.offerUndo(pendingDeletion(project));
}

QCoro::Task<void> ProjectsController::reorder(QList<Project> reordered)
{
    const Common::ViewGuard<ProjectsController> guard(this);
    // Re-sort at once: the shown projects take their new positions, the
    // hidden ones keep theirs.
    for (Project &project : m_all) {
        for (const Project &moved : reordered) {
            if (moved.id == project.id)
                project.sortOrder = moved.sortOrder;
        }
    }
    // stable_sort keeps the relative order of projects with equal sortOrder, such as hidden ones
    // sharing a value with moved ones.
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const Project &a, const Project &b) { return a.sortOrder < b.sortOrder; });
    // Stored after m_all is updated, so the new order is already in place; a failure is only
    // logged.
    co_await Common::attempt(storeOrder(m_context.db, m_context.userId, reordered),
                             logged(u"storing project order"_s));
    if (guard)
        m_context.navigator.projectsChanged();
}

} // namespace Projects

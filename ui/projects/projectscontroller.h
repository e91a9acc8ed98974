#pragma once

#include "common/modulecontext.h"
#include "common/toasts.h"
#include "projects/records.h"

#include <QCoroTask>
#include <QObject>

namespace Projects {

struct ProjectForm;

// The projects page's data side: the user's projects, and the changes made
// there (create, edit, archive, delete, reorder). Every change reloads and
// tells the navigator so the sidebar follows. Failures are only logged.
// No widgets.
class ProjectsController final : public QObject
{
    Q_OBJECT
public:
    explicit ProjectsController(const Common::ModuleContext &context, QObject *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Active and archived, in list order, without those deleted a moment ago.
    const QList<Project> &projects() const { return m_all; }

    QCoro::Task<void> reload();
    // An empty id creates. Answers whether it was stored.
    QCoro::Task<bool> save(QString editedId, ProjectForm form);
    QCoro::Task<void> setArchived(QString projectId, bool archived);
    // The project leaves the lists and the sidebar at once; its rows stay
    // until the undo window closes (Deleted "<name>" · Undo), and Undo shows
    // it again where it was. The rows go in one delete at the window's end.
    void remove(Project project); // a copy: the list it comes from changes
    // `reordered`: the shown list after a drop, with its new positions.
    QCoro::Task<void> reorder(QList<Project> reordered);

Q_SIGNALS:
    // The list changed: a reload was applied, or a project left it.
    void listChanged();

private:
    Common::UndoableDeletion pendingDeletion(const Project &project);

    Common::ModuleContext m_context;
    QList<Project> m_all;
    bool m_loading = true;
};

} // namespace Projects

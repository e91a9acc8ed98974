/*
 * Plain list helpers for the projects view: they filter active projects by search text, pick out
 * archived ones, and renumber the shown list after a drag.
 */
#include "projects/projectfilter.h"

namespace Projects {

QList<Project> shownProjects(const QList<Project> &all, const QString &search)
{
    // An empty search matches every active project, since contains("") is true.
    const QString needle = search.toLower();
    QList<Project> shown;
    for (const Project &project : all) {
        if (!project.archived &&
            (project.name.toLower().contains(needle) || project.description.toLower().contains(needle)))
            shown.append(project);
    }
    return shown;
}

QList<Project> archivedProjects(const QList<Project> &all)
{
    QList<Project> archived;
    for (const Project &project : all) {
        if (project.archived)
            archived.append(project);
    }
    return archived;
}

QList<Project> reorderShown(QList<Project> shown, qsizetype from, qsizetype to)
{
    // Any out-of-range index returns the list unchanged, with no renumbering.
    if (from < 0 || to < 0 || from >= shown.size() || to >= shown.size())
        return shown;
    shown.move(from, to);
    // Example: [A, B, C] with from 0 and to 2 becomes [B, C, A] with sortOrder 0, 1, 2.
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i].sortOrder = int(i);
    return shown;
}

} // namespace Projects

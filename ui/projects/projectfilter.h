#pragma once

#include "projects/records.h"

namespace Projects {

// The active projects the projects view shows: not archived, with the search
// text in the name or the description (both sides lower-cased), in list order.
QList<Project> shownProjects(const QList<Project> &all, const QString &search);

// Archived projects, whatever the search text.
QList<Project> archivedProjects(const QList<Project> &all);

// The shown list after dragging item `from` onto item `to`: the dragged
// project takes the target's index and every shown project's sortOrder
// becomes its new index. Hidden projects are not part of it and keep theirs.
QList<Project> reorderShown(QList<Project> shown, qsizetype from, qsizetype to);

} // namespace Projects

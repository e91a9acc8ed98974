/*
 * A flat, read-only list model over projects that setProjects replaces as a whole; views get
 * display text, accessibility text and tooltips, and the delegate reads the full record through
 * ProjectRole.
 */
#include "projects/projectlistmodel.h"

#include <QCoreApplication>

namespace Projects {

QString taskCountText(int count)
{
    // Only a count of exactly 1 takes the singular; 0 and every other value use "%1 tasks".
    return count == 1 ? QCoreApplication::translate("Projects", "1 task")
                      : QCoreApplication::translate("Projects", "%1 tasks").arg(count);
}

void ProjectListModel::setProjects(QList<Project> projects)
{
    // A reset rather than row inserts, since the whole list is replaced; attached views rebuild
    // from scratch.
    beginResetModel();
    m_projects = std::move(projects);
    endResetModel();
}

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent gets no rows, which keeps the model flat.
    return parent.isValid() ? 0 : int(m_projects.size());
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows past the end, such as an index kept from before a reset.
    if (!index.isValid() || index.row() >= m_projects.size())
        return {};
    const Project &project = m_projects.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return project.name;
    case Qt::AccessibleDescriptionRole:
        return tr("%1, %2 done").arg(taskCountText(project.todoCount)).arg(project.completedCount);
    case Qt::ToolTipRole:
        return project.description;
    case ProjectRole:
        return QVariant::fromValue(project);
    default:
        return {};
    }
}

} // namespace Projects

#pragma once

#include "projects/records.h"

#include <QAbstractListModel>

namespace Projects {

// "1 task", "0 tasks", "12 tasks".
QString taskCountText(int count);

// The shown active projects for the projects view's list and grid.
class ProjectListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ProjectRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setProjects(QList<Project> projects);
    const QList<Project> &projects() const { return m_projects; }
    const Project &at(int row) const { return m_projects.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Project> m_projects;
};

} // namespace Projects

Q_DECLARE_METATYPE(Projects::Project)

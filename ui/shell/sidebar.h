#pragma once

#include "shell/pageregistry.h"

#include <QWidget>

class QVBoxLayout;

namespace Shell {

// The left column: modules, the user's projects and the user card.
class Sidebar final : public QWidget
{
    Q_OBJECT
public:
    explicit Sidebar(QWidget *parent = nullptr);

    void setActivePath(const QString &path);
    void setProjects(const QList<SidebarProject> &projects);
    void setUser(const QString &name, const QString &email);

Q_SIGNALS:
    void navigateRequested(const QString &path);
    void signOutRequested();

private:
    void rebuild();

    QVBoxLayout *m_entries;
    QString m_activePath;
    QList<SidebarProject> m_projects;
    QString m_userName;
    QString m_userEmail;
};

} // namespace Shell

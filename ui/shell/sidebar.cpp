#include "shell/sidebar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Shell {

Sidebar::Sidebar(QWidget *parent) : QWidget(parent), m_entries(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("Sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(260);
    rebuild();
}

void Sidebar::setActivePath(const QString &path)
{
    m_activePath = path;
    rebuild();
}

void Sidebar::setProjects(const QList<SidebarProject> &projects)
{
    m_projects = projects;
    rebuild();
}

void Sidebar::setUser(const QString &name, const QString &email)
{
    m_userName = name;
    m_userEmail = email;
    rebuild();
}

void Sidebar::rebuild()
{
    while (QLayoutItem *item = m_entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addEntry = [this](const QString &label, const QString &path) {
        auto *button = new QPushButton(label);
        button->setProperty("variant", QStringLiteral("ghost"));
        button->setAccessibleName(label);
        connect(button, &QPushButton::clicked, this, [this, path] { Q_EMIT navigateRequested(path); });
        m_entries->addWidget(button);
    };
    addEntry(QStringLiteral("Dashboard"), QStringLiteral("/dashboard"));
    addEntry(QStringLiteral("Projects"), QStringLiteral("/projects"));
    for (const SidebarProject &project : std::as_const(m_projects))
        addEntry(project.name, QStringLiteral("/projects/") + project.id);
    addEntry(QStringLiteral("Settings"), QStringLiteral("/settings"));
    m_entries->addStretch();
    auto *signOut = new QPushButton(QStringLiteral("Sign Out"));
    connect(signOut, &QPushButton::clicked, this, &Sidebar::signOutRequested);
    m_entries->addWidget(signOut);
}

} // namespace Shell

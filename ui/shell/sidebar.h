#pragma once

#include "shell/pageregistry.h"

#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Shell {

class SidebarEntry;
class SidebarProjectItem;
class UserCard;

// The left column of the main frame: product name and version, the module
// entries with the active one highlighted, the user's projects under
// "Projects", the collapse control and the user card with its menu. It holds
// no data of its own; the main frame feeds it and acts on its requests.
class Sidebar final : public QWidget
{
    Q_OBJECT
public:
    explicit Sidebar(QWidget *parent = nullptr);
    ~Sidebar() override;

    void setActivePath(const QString &path);
    void setProjects(const QList<SidebarProject> &projects);
    void setUser(const QString &name, const QString &email);
    // Changes the width, animated once the sidebar is on screen.
    void setCollapsed(bool collapsed);

    bool isCollapsed() const { return m_collapsed; }
    bool isProjectListExpanded() const { return m_projectsExpanded; }
    bool isProjectListShown() const;
    QList<SidebarEntry *> entries() const { return m_entries; }
    SidebarEntry *entry(const QString &path) const;
    QList<SidebarProjectItem *> projectItems() const { return m_projectItems; }
    UserCard *userCard() const { return m_userCard; }
    QToolButton *collapseButton() const { return m_collapseButton; }
    QToolButton *expandButton() const { return m_expandButton; }
    // The collapsed-mode tooltip (a label of its own so it can sit beside the
    // sidebar, centred on its entry).
    QLabel *entryTooltip() const { return m_tooltip; }

    static constexpr int kExpandedWidthPx = 260;
    static constexpr int kCollapsedWidthPx = 72;
    static constexpr int kAnimationMs = 280;

Q_SIGNALS:
    void navigateRequested(const QString &path);
    void toggleCollapsedRequested();
    void signOutRequested();
    // The search field at the top was pressed.
    void searchRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSearchField();
    void rebuildProjectItems();
    void updateActiveStates();
    void updateProjectList();
    void showEntryTooltip(SidebarEntry *entry, bool show);

    QString m_activePath;
    QList<SidebarProject> m_projects;
    bool m_collapsed = false;
    bool m_projectsExpanded = false;

    QWidget *m_headerExpanded = nullptr;
    QToolButton *m_collapseButton = nullptr;
    QToolButton *m_expandButton = nullptr;
    QToolButton *m_searchButton = nullptr;
    QList<SidebarEntry *> m_entries;
    SidebarEntry *m_projectsEntry = nullptr;
    QWidget *m_projectList = nullptr;
    QVBoxLayout *m_projectLayout = nullptr;
    QList<SidebarProjectItem *> m_projectItems;
    UserCard *m_userCard = nullptr;
    QLabel *m_tooltip = nullptr;
    QVariantAnimation m_widthAnimation;
};

} // namespace Shell

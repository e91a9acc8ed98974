#pragma once

#include "common/modulecontext.h"
#include "common/navigator.h"
#include "shell/navigation.h"
#include "shell/pageregistry.h"
#include "shell/session.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace Common {
class DataLayer;
class Toasts;
} // namespace Common

namespace Shell {

class Sidebar;

// The signed-in window: the sidebar and the current page. Only the current
// page's view lives, except the mail view, which stays mounted (hidden) while
// other pages show so its selection survives.
class MainFrame final : public QWidget, public Common::Navigator
{
    Q_OBJECT
public:
    MainFrame(Db::Database &db, Host::CommandBridge &bridge, const SessionUser &user,
              const PageRegistry &pages, Common::Toasts &toasts, const Common::UpdateAvailability &update,
              Common::DataLayer *dataLayer = nullptr, QWidget *parent = nullptr);

    void navigate(const QString &path) override;
    void projectsChanged() override;

    const Route &route() const { return m_route; }
    QWidget *currentPage() const;
    Sidebar *sidebar() const { return m_sidebar; }
    const Common::ModuleContext &context() const { return m_context; }
    // The search palette over the window (Ctrl+K).
    void openPalette();

Q_SIGNALS:
    void signOutRequested();
    void routeChanged(const Shell::Route &route);

private:
    void show(const Route &route);
    QWidget *build(const Route &route);
    QCoro::Task<void> refreshProjects();

    Db::Database &m_db;
    const PageRegistry &m_pages;
    SessionUser m_user;
    Common::ModuleContext m_context;
    Common::DataLayer *m_dataLayer;
    Route m_route;
    Sidebar *m_sidebar;
    QStackedWidget *m_stack;
    QPointer<QWidget> m_page;     // the current page, unless it is the mail view
    QPointer<QWidget> m_mailPage; // mounted for the whole session
    quint64 m_projectRefreshes = 0;
};

} // namespace Shell

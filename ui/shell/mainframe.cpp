#include "shell/mainframe.h"

#include "common/guard.h"
#include "shell/placeholderpage.h"
#include "shell/settingsview.h"
#include "shell/sidebar.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QShortcut>
#include <QStackedWidget>

Q_LOGGING_CATEGORY(lcShell, "quillnest.shell")

namespace Shell {

namespace {

const QHash<QString, QString> &pageTitles()
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("dashboard"), QStringLiteral("Dashboard")},
        {QStringLiteral("mails"), QStringLiteral("Mails")},
        {QStringLiteral("projects"), QStringLiteral("Projects")},
        {QStringLiteral("project"), QStringLiteral("Project")},
        {QStringLiteral("calendar"), QStringLiteral("Calendar")},
        {QStringLiteral("notes"), QStringLiteral("Notes")},
        {QStringLiteral("time"), QStringLiteral("Time Tracking")},
        {QStringLiteral("habits"), QStringLiteral("Habit Tracker")},
        {QStringLiteral("goals"), QStringLiteral("Goal Tracker")},
        {QStringLiteral("finance"), QStringLiteral("Finance Planner")},
        {QStringLiteral("leads"), QStringLiteral("Leads")},
        {QStringLiteral("spreadsheets"), QStringLiteral("Spreadsheets")},
        {QStringLiteral("settings"), QStringLiteral("Settings")},
    };
    return titles;
}

// Padded pages sit inside a 24-pixel margin.
QWidget *padded(QWidget *view)
{
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(view);
    return frame;
}

} // namespace

MainFrame::MainFrame(Db::Database &db, Host::CommandBridge &bridge, const SessionUser &user,
                     const PageRegistry &pages, Common::Toasts &toasts,
                     const Common::UpdateAvailability &update, Common::DataLayer *dataLayer, QWidget *parent)
    : QWidget(parent), m_db(db), m_pages(pages),
      m_user(user), m_context{db, bridge, user.id, toasts, *this, user.name, &update}, m_dataLayer(dataLayer),
      m_sidebar(new Sidebar), m_stack(new QStackedWidget)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addWidget(m_stack, 1);
    m_stack->setAccessibleName(QStringLiteral("Page"));

    m_sidebar->setUser(user.name, user.email);
    connect(m_sidebar, &Sidebar::navigateRequested, this, [this](const QString &path) { navigate(path); });
    connect(m_sidebar, &Sidebar::signOutRequested, this, &MainFrame::signOutRequested);
    connect(m_sidebar, &Sidebar::toggleCollapsedRequested, this,
            [this] { m_sidebar->setCollapsed(!m_sidebar->isCollapsed()); });

    if (m_pages.factories.contains(QStringLiteral("mails"))) {
        m_mailPage = build(Route{QStringLiteral("mails"), QString()});
        m_stack->addWidget(m_mailPage);
    }
    show(m_route);
    refreshProjects();
    for (const PageRegistry::SessionService &start : m_pages.sessionServices)
        start(m_context, this);

    auto *palette = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    palette->setContext(Qt::WidgetWithChildrenShortcut);
    connect(palette, &QShortcut::activated, this, &MainFrame::openPalette);
    connect(m_sidebar, &Sidebar::searchRequested, this, &MainFrame::openPalette);
}

void MainFrame::openPalette()
{
    if (m_pages.openPalette)
        m_pages.openPalette(PaletteHost{m_context, m_pages, [this] { return currentPage(); }, window()});
}

QWidget *MainFrame::currentPage() const
{
    return m_route.page == QLatin1String("mails") ? m_mailPage.data() : m_page.data();
}

QWidget *MainFrame::build(const Route &route)
{
    const auto factory = m_pages.factories.value(route.page);
    QWidget *view = factory ? factory(m_context, route) : nullptr;
    // The settings page belongs to the shell: it shows the signed-in user.
    if (!view && route.page == QLatin1String("settings"))
        view = new SettingsView(m_db, m_context.bridge, m_user, m_context.toasts);
    if (auto *settings = qobject_cast<SettingsView *>(view))
        for (const PageRegistry::SettingsSection &section : m_pages.settingsSections)
            settings->addSection(section.title, section.icon, section.factory(m_context, m_dataLayer));
    if (!view)
        view = new PlaceholderPage(pageTitles().value(route.page, route.page));
    return isPaddedPage(route.page) ? padded(view) : view;
}

void MainFrame::show(const Route &route)
{
    m_route = route;
    if (m_page) {
        m_stack->removeWidget(m_page);
        m_page->deleteLater();
    }
    if (route.page == QLatin1String("mails") && m_mailPage) {
        m_stack->setCurrentWidget(m_mailPage);
    } else {
        m_page = build(route);
        m_stack->addWidget(m_page);
        m_stack->setCurrentWidget(m_page);
    }
    m_sidebar->setActivePath(activePath(route));
    Q_EMIT routeChanged(route);
}

void MainFrame::navigate(const QString &path)
{
    const std::optional<Route> route = routeForPath(path);
    if (!route)
        return;
    show(*route);
    if (route->page == QLatin1String("projects") || route->page == QLatin1String("dashboard"))
        refreshProjects();
}

void MainFrame::projectsChanged()
{
    refreshProjects();
}

QCoro::Task<void> MainFrame::refreshProjects()
{
    if (!m_pages.sidebarProjects)
        co_return;
    const Common::ViewGuard<MainFrame> guard(this);
    // Refreshes may overlap and finish out of order; only the latest counts.
    const quint64 generation = ++m_projectRefreshes;
    try {
        const QList<SidebarProject> projects = co_await m_pages.sidebarProjects(m_db, m_user.id);
        if (guard && generation == m_projectRefreshes)
            m_sidebar->setProjects(projects);
    } catch (const std::exception &e) {
        // The sidebar keeps its last list.
        qCInfo(lcShell).noquote() << "sidebar project refresh failed:" << e.what();
    }
}

} // namespace Shell

#include "shell/sidebar.h"

#include "common/icons.h"
#include "common/theme.h"
#include "host/appconfig.h"
#include "shell/sidebarentry.h"
#include "shell/sidebarusercard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Shell {

namespace {

constexpr int kHeaderHeightPx = 56;

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0.06); border: none;"));
    return line;
}

QToolButton *chevronButton(const QString &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(icon, QColor(255, 255, 255, 115), QColor(Common::Colors::kText)));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(32, 32);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// cubic-bezier(0.4, 0, 0.2, 1), the usual "standard" easing.
QEasingCurve standardEasing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

Sidebar::Sidebar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Sidebar"));
    setAccessibleName(tr("Sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kExpandedWidthPx);

    m_widthAnimation.setDuration(kAnimationMs);
    m_widthAnimation.setEasingCurve(standardEasing());
    connect(&m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFixedWidth(value.toInt()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(divider());
    layout->addWidget(buildSearchField());

    // The entries scroll when the window is too short for all of them.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget;
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 8, 0, 8);
    entries->setSpacing(2);
    for (const NavEntry &nav : navEntries()) {
        auto *entry = new SidebarEntry(nav);
        m_entries.append(entry);
        entries->addWidget(entry);
        connect(entry, &SidebarEntry::clicked, this, [this, entry] {
            if (!entry->entry().soon)
                Q_EMIT navigateRequested(entry->entry().path);
        });
        connect(entry, &SidebarEntry::hoverChanged, this, &Sidebar::showEntryTooltip);
        if (nav.path == QLatin1String(kProjectsPath)) {
            m_projectsEntry = entry;
            m_projectList = new QWidget;
            m_projectList->setAccessibleName(tr("Projects list"));
            m_projectLayout = new QVBoxLayout(m_projectList);
            m_projectLayout->setContentsMargins(0, 0, 0, 0);
            m_projectLayout->setSpacing(0);
            m_projectList->hide();
            entries->addWidget(m_projectList);
            connect(entry, &SidebarEntry::chevronClicked, this, [this] {
                m_projectsExpanded = !m_projectsExpanded;
                updateProjectList();
            });
        }
    }
    entries->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    layout->addWidget(divider());
    m_userCard = new UserCard;
    layout->addWidget(m_userCard);
    connect(m_userCard, &UserCard::settingsRequested, this,
            [this] { Q_EMIT navigateRequested(QStringLiteral("/settings")); });
    connect(m_userCard, &UserCard::signOutRequested, this, &Sidebar::signOutRequested);

    m_tooltip = new QLabel(this, Qt::ToolTip);
    m_tooltip->setObjectName(QStringLiteral("SidebarTooltip"));
    m_tooltip->setTextFormat(Qt::RichText);
    m_tooltip->setStyleSheet(
        QStringLiteral("#SidebarTooltip { background-color: #1e293b; color: #e2e8f0; border: 1px solid "
                       "rgba(255, 255, 255, 0.1);"
                       " border-radius: 6px; padding: 4px 8px; font-size: 12px; font-weight: 500; }"));
    m_tooltip->hide();

    updateActiveStates();
    updateProjectList();
}

QWidget *Sidebar::buildHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(kHeaderHeightPx);
    auto *stack = new QHBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);

    m_headerExpanded = new QWidget;
    auto *row = new QHBoxLayout(m_headerExpanded);
    row->setContentsMargins(20, 0, 12, 0);
    row->setSpacing(8);
    auto *name = new QLabel(QString::fromLatin1(Host::kProductName));
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(17);
    name->setFont(bold);
    auto *version = new QLabel(QStringLiteral("v") + QString::fromLatin1(Host::kVersion));
    version->setAccessibleName(tr("Version %1").arg(QString::fromLatin1(Host::kVersion)));
    version->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.3); font-size: 11px;"));
    row->addWidget(name);
    row->addWidget(version, 0, Qt::AlignBottom);
    row->setAlignment(version, Qt::AlignVCenter);
    row->addStretch(1);
    m_collapseButton = chevronButton(QStringLiteral("chevron-left"), tr("Collapse sidebar"));
    row->addWidget(m_collapseButton);
    stack->addWidget(m_headerExpanded);

    m_expandButton = chevronButton(QStringLiteral("chevron-right"), tr("Expand sidebar"));
    m_expandButton->hide();
    stack->addWidget(m_expandButton, 0, Qt::AlignCenter);

    connect(m_collapseButton, &QToolButton::clicked, this, &Sidebar::toggleCollapsedRequested);
    connect(m_expandButton, &QToolButton::clicked, this, &Sidebar::toggleCollapsedRequested);
    return header;
}

SidebarEntry *Sidebar::entry(const QString &path) const
{
    for (SidebarEntry *entry : m_entries) {
        if (entry->entry().path == path)
            return entry;
    }
    return nullptr;
}

bool Sidebar::isProjectListShown() const
{
    return !m_projectList->isHidden();
}

void Sidebar::setActivePath(const QString &path)
{
    m_activePath = path;
    // Opening a project reveals the list; it never closes by itself.
    if (path.startsWith(QLatin1String(kProjectsPath) + QLatin1Char('/')))
        m_projectsExpanded = true;
    updateActiveStates();
    updateProjectList();
}

void Sidebar::setProjects(const QList<SidebarProject> &projects)
{
    m_projects = projects;
    rebuildProjectItems();
    updateActiveStates();
    updateProjectList();
}

void Sidebar::setUser(const QString &name, const QString &email)
{
    m_userCard->setUser(name, email);
}

// Looks like a field; pressing it (or Ctrl+K anywhere) opens the search
// palette, where the typing happens.
QWidget *Sidebar::buildSearchField()
{
    auto *frame = new QWidget;
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 12, 2);
    m_searchButton = new QToolButton;
    m_searchButton->setIcon(Common::Icons::icon(QStringLiteral("search"), QColor(Common::Colors::kMuted),
                                                QColor(Common::Colors::kText)));
    m_searchButton->setIconSize(QSize(16, 16));
    m_searchButton->setText(tr("Search…  Ctrl+K"));
    m_searchButton->setToolTip(tr("Search everything (Ctrl+K)"));
    m_searchButton->setAccessibleName(tr("Search"));
    m_searchButton->setAccessibleDescription(tr("Opens the search and command palette (Ctrl+K)"));
    m_searchButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_searchButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_searchButton->setFixedHeight(32);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background-color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 8px; text-align: left; }"
                       "QToolButton:hover, QToolButton:focus { color: %4; }")
            .arg(QLatin1String(Common::Colors::kMuted), QLatin1String(Common::Colors::kSurface),
                 QLatin1String(Common::Colors::kBorder), QLatin1String(Common::Colors::kText)));
    connect(m_searchButton, &QToolButton::clicked, this, &Sidebar::searchRequested);
    row->addWidget(m_searchButton);
    return frame;
}

void Sidebar::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    m_userCard->closeMenu();
    m_tooltip->hide();
    m_headerExpanded->setVisible(!collapsed);
    m_expandButton->setVisible(collapsed);
    for (SidebarEntry *entry : std::as_const(m_entries))
        entry->setCollapsed(collapsed);
    m_userCard->setCollapsed(collapsed);
    m_searchButton->setToolButtonStyle(collapsed ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    updateProjectList();

    const int target = collapsed ? kCollapsedWidthPx : kExpandedWidthPx;
    m_widthAnimation.stop();
    if (!isVisible()) {
        setFixedWidth(target);
        return;
    }
    m_widthAnimation.setStartValue(width());
    m_widthAnimation.setEndValue(target);
    m_widthAnimation.start();
    (collapsed ? m_expandButton : m_collapseButton)->setFocus(Qt::OtherFocusReason);
}

void Sidebar::rebuildProjectItems()
{
    qDeleteAll(m_projectItems);
    m_projectItems.clear();
    for (const SidebarProject &project : std::as_const(m_projects)) {
        auto *item = new SidebarProjectItem(project.id, project.name, project.color);
        m_projectItems.append(item);
        m_projectLayout->addWidget(item);
        const QString path = QLatin1String(kProjectsPath) + QLatin1Char('/') + project.id;
        connect(item, &SidebarProjectItem::clicked, this, [this, path] { Q_EMIT navigateRequested(path); });
    }
    // Items made after the user card would come after it in the Tab order;
    // they belong right after the "Projects" entry and its chevron.
    QWidget *previous = m_projectsEntry->chevron();
    for (SidebarProjectItem *item : std::as_const(m_projectItems)) {
        setTabOrder(previous, item);
        previous = item;
    }
}

void Sidebar::updateActiveStates()
{
    for (SidebarEntry *entry : std::as_const(m_entries))
        entry->setActive(isEntryActive(m_activePath, entry->entry().path));
    for (SidebarProjectItem *item : std::as_const(m_projectItems))
        item->setActive(m_activePath == QLatin1String(kProjectsPath) + QLatin1Char('/') + item->projectId());
}

Sidebar::~Sidebar()
{
    // The children are destroyed after this body, when only the QWidget part
    // of the sidebar is left: an entry that loses focus as it goes must not
    // call back into it.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void Sidebar::updateProjectList()
{
    const bool available = !m_projects.isEmpty();
    m_projectsEntry->setSubListState(available, m_projectsExpanded);
    m_projectList->setVisible(available && m_projectsExpanded && !m_collapsed);
}

void Sidebar::showEntryTooltip(SidebarEntry *entry, bool show)
{
    if (!show || !m_collapsed || !entry->isVisible()) {
        m_tooltip->hide();
        return;
    }
    if (entry->entry().soon)
        m_tooltip->setText(
            entry->entry().label.toHtmlEscaped() +
            QStringLiteral(" <span style=\"color: #94a3b8; font-size: 10px; font-weight: 600;\">%1</span>")
                .arg(tr("SOON")));
    else
        m_tooltip->setText(entry->entry().label.toHtmlEscaped());
    m_tooltip->adjustSize();
    // To the right of the sidebar, vertically centred on the entry.
    const QPoint entryCentre = entry->mapToGlobal(QPoint(0, entry->height() / 2));
    const QPoint sidebarRight = mapToGlobal(QPoint(width(), 0));
    m_tooltip->move(sidebarRight.x() + 8, entryCentre.y() - m_tooltip->height() / 2);
    m_tooltip->show();
    m_tooltip->raise();
}

void Sidebar::hideEvent(QHideEvent *event)
{
    m_tooltip->hide();
    QWidget::hideEvent(event);
}

} // namespace Shell

// The sidebar as a user meets it: highlighting, the projects sub-list,
// inert "Soon" entries, collapsing with its tooltips, and the user menu.
#include "shell/sidebar.h"
#include "shell/sidebarentry.h"
#include "shell/sidebarusercard.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

QList<Shell::SidebarProject> twoProjects()
{
    return {{QStringLiteral("p1"), QStringLiteral("Launch"), QStringLiteral("#ef4444")},
            {QStringLiteral("p2"), QStringLiteral("Garden"), QString()}};
}

void hover(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, widget->mapTo(widget->window(), centre), widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

void unhover(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace

class SidebarTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void highlighting_data();
    void highlighting();
    void projectSubList();
    void noProjectsNoChevron();
    void soonEntriesAreInert();
    void collapsing();
    void userMenu();
    void everyControlIsNamedAndReachable();
    void currentPageIsSelectedAndProjectsFollowTheirEntry();
    void destroyedWhileAnEntryHasFocus();
};

void SidebarTest::highlighting_data()
{
    QTest::addColumn<QString>("activePath");
    QTest::addColumn<QStringList>("activeEntries");
    QTest::addColumn<QString>("activeProject");
    QTest::addColumn<bool>("listOpen");
    QTest::newRow("dashboard") << "/dashboard" << QStringList{"Dashboard"} << "" << false;
    QTest::newRow("project list") << "/projects" << QStringList{"Projects"} << "" << false;
    QTest::newRow("a project") << "/projects/p2" << QStringList{"Projects"} << "p2" << true;
    QTest::newRow("project with empty id") << "/projects/" << QStringList{"Projects"} << "" << true;
    QTest::newRow("settings has no entry") << "/settings" << QStringList{} << "" << false;
    QTest::newRow("time") << "/time" << QStringList{"Time Tracking"} << "" << false;
}

void SidebarTest::highlighting()
{
    QFETCH(QString, activePath);
    QFETCH(QStringList, activeEntries);
    QFETCH(QString, activeProject);
    QFETCH(bool, listOpen);
    Shell::Sidebar sidebar;
    sidebar.setProjects(twoProjects());
    sidebar.setActivePath(activePath);
    QStringList active;
    for (Shell::SidebarEntry *entry : sidebar.entries()) {
        if (entry->isActive())
            active << entry->entry().label;
    }
    QCOMPARE(active, activeEntries);
    for (Shell::SidebarProjectItem *item : sidebar.projectItems())
        QCOMPARE(item->isActive(), item->projectId() == activeProject);
    QCOMPARE(sidebar.isProjectListShown(), listOpen);
}

void SidebarTest::projectSubList()
{
    Shell::Sidebar sidebar;
    QSignalSpy navigations(&sidebar, &Shell::Sidebar::navigateRequested);
    sidebar.setActivePath(QStringLiteral("/dashboard"));
    sidebar.setProjects(twoProjects());
    Shell::SidebarEntry *projects = sidebar.entry(QStringLiteral("/projects"));
    QVERIFY(!projects->chevron()->isHidden());
    QVERIFY(!sidebar.isProjectListShown()); // closed at first

    projects->chevron()->click();
    QVERIFY(sidebar.isProjectListShown());
    QCOMPARE(navigations.count(), 0); // the chevron does not navigate
    QCOMPARE(sidebar.projectItems().size(), 2);
    QCOMPARE(sidebar.projectItems().at(1)->text(), QStringLiteral("Garden"));
    sidebar.projectItems().at(1)->click();
    QCOMPARE(navigations.takeFirst().at(0).toString(), QStringLiteral("/projects/p2"));

    // Closed by hand, a project page opens it again; leaving never closes it.
    projects->chevron()->click();
    QVERIFY(!sidebar.isProjectListShown());
    sidebar.setActivePath(QStringLiteral("/projects/p1"));
    QVERIFY(sidebar.isProjectListShown());
    sidebar.setActivePath(QStringLiteral("/notes"));
    QVERIFY(sidebar.isProjectListShown());

    // Collapsing hides it; expanding shows it in the state it had.
    sidebar.setCollapsed(true);
    QVERIFY(!sidebar.isProjectListShown());
    QVERIFY(projects->chevron()->isHidden());
    sidebar.setCollapsed(false);
    QVERIFY(sidebar.isProjectListShown());

    // A refreshed list keeps the open state.
    sidebar.setProjects({twoProjects().first()});
    QVERIFY(sidebar.isProjectListShown());
    QCOMPARE(sidebar.projectItems().size(), 1);
}

void SidebarTest::noProjectsNoChevron()
{
    Shell::Sidebar sidebar;
    sidebar.setActivePath(QStringLiteral("/projects/p1"));
    QVERIFY(sidebar.entry(QStringLiteral("/projects"))->chevron()->isHidden());
    QVERIFY(!sidebar.isProjectListShown());
    sidebar.setProjects(twoProjects());
    sidebar.setProjects({});
    QVERIFY(sidebar.entry(QStringLiteral("/projects"))->chevron()->isHidden());
    QVERIFY(!sidebar.isProjectListShown());
}

void SidebarTest::soonEntriesAreInert()
{
    Shell::Sidebar sidebar;
    QSignalSpy navigations(&sidebar, &Shell::Sidebar::navigateRequested);
    sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
    QTest::mouseClick(sidebar.entry(QStringLiteral("/documents")), Qt::LeftButton);
    QCOMPARE(navigations.count(), 0);
    QTest::mouseClick(sidebar.entry(QStringLiteral("/notes")), Qt::LeftButton);
    QCOMPARE(navigations.count(), 1);
    QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/notes"));
}

void SidebarTest::collapsing()
{
    Shell::Sidebar sidebar;
    QCOMPARE(sidebar.width(), Shell::Sidebar::kExpandedWidthPx);
    connect(&sidebar, &Shell::Sidebar::toggleCollapsedRequested, &sidebar,
            [&sidebar] { sidebar.setCollapsed(!sidebar.isCollapsed()); });

    // Expanded: no tooltip on hover.
    sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
    hover(sidebar.entry(QStringLiteral("/documents")));
    QVERIFY(!sidebar.entryTooltip()->isVisible());

    QVERIFY(!sidebar.collapseButton()->isHidden());
    QVERIFY(sidebar.expandButton()->isHidden());
    sidebar.collapseButton()->click();
    QVERIFY(sidebar.isCollapsed());
    QCOMPARE(sidebar.width(), Shell::Sidebar::kExpandedWidthPx); // animates from here
    QTRY_COMPARE(sidebar.width(), Shell::Sidebar::kCollapsedWidthPx);
    QVERIFY(sidebar.expandButton()->isVisible());
    // The entries shrink with it, so their centred icons stay in view.
    for (Shell::SidebarEntry *entry : sidebar.entries())
        QTRY_VERIFY(entry->mapTo(&sidebar, QPoint(entry->width(), 0)).x() <=
                    Shell::Sidebar::kCollapsedWidthPx);
    QCOMPARE(sidebar.expandButton()->accessibleName(), QStringLiteral("Expand sidebar"));

    // Collapsed: the label as a tooltip, "SOON" after unavailable ones.
    Shell::SidebarEntry *documents = sidebar.entry(QStringLiteral("/documents"));
    QCOMPARE(documents->tooltipText(), QStringLiteral("Documents SOON"));
    hover(documents);
    QVERIFY(sidebar.entryTooltip()->isVisible());
    QVERIFY(sidebar.entryTooltip()->text().contains(QStringLiteral("Documents")));
    QVERIFY(sidebar.entryTooltip()->text().contains(QStringLiteral("SOON")));
    // Beside the sidebar, centred on the entry.
    QVERIFY(sidebar.entryTooltip()->geometry().left() >= sidebar.mapToGlobal(QPoint(sidebar.width(), 0)).x());
    const int centreOffset = sidebar.entryTooltip()->geometry().center().y() -
                             documents->mapToGlobal(QPoint(0, documents->height() / 2)).y();
    QVERIFY2(qAbs(centreOffset) <= 1, qPrintable(QString::number(centreOffset))); // integer halves
    unhover(documents);
    QVERIFY(!sidebar.entryTooltip()->isVisible());
    hover(sidebar.entry(QStringLiteral("/notes")));
    QCOMPARE(sidebar.entryTooltip()->text(), QStringLiteral("Notes"));

    sidebar.expandButton()->click();
    QVERIFY(!sidebar.entryTooltip()->isVisible());
    QTRY_COMPARE(sidebar.width(), Shell::Sidebar::kExpandedWidthPx);
}

void SidebarTest::userMenu()
{
    Shell::Sidebar sidebar;
    sidebar.setUser(QStringLiteral("Ada Byron Lovelace"), QStringLiteral("ada@example.com"));
    QSignalSpy navigations(&sidebar, &Shell::Sidebar::navigateRequested);
    QSignalSpy signOuts(&sidebar, &Shell::Sidebar::signOutRequested);
    sidebar.resize(Shell::Sidebar::kExpandedWidthPx, 700);
    sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
    Shell::UserCard *card = sidebar.userCard();
    QCOMPARE(card->initials(), QStringLiteral("AB"));

    QTest::mouseClick(card, Qt::LeftButton);
    QVERIFY(card->isMenuOpen());
    // The panel sits above the card.
    QVERIFY(card->menu()->geometry().bottom() < card->mapToGlobal(QPoint(0, 0)).y());
    QVERIFY(!card->menu()->findChildren<QLabel *>().isEmpty());
    bool showsEmail = false;
    for (QLabel *label : card->menu()->findChildren<QLabel *>())
        showsEmail |= label->text() == QLatin1String("ada@example.com");
    QVERIFY(showsEmail);

    // A menu that screen readers list with its items; Enter chooses.
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(card->menu());
    QCOMPARE(menu->role(), QAccessible::PopupMenu);
    QStringList items;
    for (int i = 0; i < menu->childCount(); ++i)
        items.append(menu->child(i)->text(QAccessible::Name));
    QVERIFY2(items.contains(QStringLiteral("Settings")) && items.contains(QStringLiteral("Sign Out")),
             qPrintable(items.join(QLatin1Char(','))));
    QCOMPARE(card->menu()->activeAction(), card->menu()->settingsAction());
    QTest::keyClick(card->menu(), Qt::Key_Return);
    QVERIFY(!card->isMenuOpen());
    QCOMPARE(navigations.count(), 1);
    QCOMPARE(navigations.first().at(0).toString(), QStringLiteral("/settings"));

    QTest::keyClick(card, Qt::Key_Space);
    QTRY_VERIFY(card->isMenuOpen());
    QTest::keyClick(card->menu(), Qt::Key_Escape);
    QTRY_VERIFY(!card->isMenuOpen());
    QCOMPARE(signOuts.count(), 0);

    QTest::mouseClick(card, Qt::LeftButton);
    QVERIFY(card->isMenuOpen());
    QTest::keyClick(card->menu(), Qt::Key_Down);
    QCOMPARE(card->menu()->activeAction(), card->menu()->signOutAction());
    QTest::keyClick(card->menu(), Qt::Key_Enter);
    QVERIFY(!card->isMenuOpen());
    QCOMPARE(signOuts.count(), 1);
}

void SidebarTest::everyControlIsNamedAndReachable()
{
    Shell::Sidebar sidebar;
    sidebar.setProjects(twoProjects());
    sidebar.setUser(QStringLiteral("Ada"), QStringLiteral("ada@example.com"));
    const QList<QAbstractButton *> buttons = sidebar.findChildren<QAbstractButton *>();
    QVERIFY(buttons.size() > 20);
    for (QAbstractButton *button : buttons) {
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
        const auto *entry = qobject_cast<Shell::SidebarEntry *>(button);
        const bool inert = entry && entry->entry().soon;
        QCOMPARE(bool(button->focusPolicy() & Qt::TabFocus), !inert);
        // "Soon" entries report that they cannot be used.
        if (entry)
            QCOMPARE(entry->isEnabled(), !inert);
    }
    for (QWidget *widget : sidebar.findChildren<QWidget *>()) {
        if (qobject_cast<Shell::Avatar *>(widget))
            QCOMPARE(widget->accessibleName(), QStringLiteral("Avatar of Ada"));
    }
}

void SidebarTest::currentPageIsSelectedAndProjectsFollowTheirEntry()
{
    Shell::Sidebar sidebar;
    sidebar.setUser(QStringLiteral("Ada"), QStringLiteral("ada@example.com"));
    // The projects arrive after the rest of the sidebar was built, as they do.
    sidebar.setProjects(twoProjects());
    sidebar.setActivePath(QStringLiteral("/projects/p2"));
    sidebar.resize(Shell::Sidebar::kExpandedWidthPx, 900);
    sidebar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sidebar));

    // Entries read as page tabs, the current one selected (never a check box).
    const auto checked = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->state().selected;
    };
    QAccessibleInterface *dashboard =
        QAccessible::queryAccessibleInterface(sidebar.entry(QStringLiteral("/dashboard")));
    QCOMPARE(dashboard->role(), QAccessible::PageTab);
    QVERIFY(!dashboard->state().checkable);
    QVERIFY(checked(sidebar.entry(QStringLiteral("/projects"))));
    QVERIFY(!checked(sidebar.entry(QStringLiteral("/dashboard"))));
    QVERIFY(checked(sidebar.projectItems().at(1)));
    QVERIFY(!checked(sidebar.projectItems().at(0)));
    QVERIFY(
        QAccessible::queryAccessibleInterface(sidebar.entry(QStringLiteral("/documents")))->state().disabled);
    // A click on the current page does not uncheck it.
    QTest::mouseClick(sidebar.entry(QStringLiteral("/projects")), Qt::LeftButton);
    QVERIFY(checked(sidebar.entry(QStringLiteral("/projects"))));
    // A screen reader's press opens the page.
    QSignalSpy navigated(&sidebar, &Shell::Sidebar::navigateRequested);
    dashboard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(navigated.size(), 1);
    QCOMPARE(navigated.first().first().toString(), QStringLiteral("/dashboard"));

    // Tab walks the projects right after their entry, before the next module.
    QWidget *chevron = sidebar.entry(QStringLiteral("/projects"))->chevron();
    chevron->setFocus();
    QList<QWidget *> walk;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk.append(QApplication::focusWidget());
    }
    QCOMPARE(walk.at(0), sidebar.projectItems().at(0));
    QCOMPARE(walk.at(1), sidebar.projectItems().at(1));
    QCOMPARE(walk.at(2), sidebar.entry(QStringLiteral("/notes")));
}

void SidebarTest::destroyedWhileAnEntryHasFocus()
{
    // The focused entry loses focus while the sidebar is being destroyed; its
    // signal used to reach the half-destroyed sidebar (undefined behaviour
    // that the sanitizer build halts on).
    QWidget window;
    auto *sidebar = new Shell::Sidebar(&window);
    sidebar->setCollapsed(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    sidebar->entry(QStringLiteral("/projects"))->setFocus();
    QTRY_VERIFY(sidebar->entry(QStringLiteral("/projects"))->hasFocus());
    delete sidebar;
    QVERIFY(window.findChildren<Shell::Sidebar *>().isEmpty());
}

QTEST_MAIN(SidebarTest)
#include "test_shell_sidebar.moc"

#pragma once

#include "common/modulecontext.h"
#include "shell/navigation.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QWidget;
namespace Common {
class DataLayer;
}
struct sqlite3;

namespace Shell {

// One entry of the sidebar's project sub-list.
struct SidebarProject
{
    QString id;
    QString name;
    QString color;
};

// An item the search found, as its module is asked to open it.
struct FoundItem
{
    QString id;
    QString parentId;  // what it lives under (a task's project, a sheet's workbook)
    QString extraId;   // a second holder (a task's column)
    QDateTime date;    // its date (an event's start, a transaction's day, else its last change)
    QStringList words; // the words it was found by (to point at the matching part)
};

// How a module opens one of its items that the search found: the path of
// the page that shows it, and what selects or opens it there once the page
// shows (may be empty: the page alone is enough). The page is built anew by
// each navigation, so a reveal may wait for the page's first load.
struct ItemOpener
{
    std::function<QString(const FoundItem &item)> path;
    std::function<void(QWidget *page, const FoundItem &item)> reveal;
};

// An item a module holds in memory only while the app runs (the mail
// headers the mail view has fetched); the palette matches its words itself.
struct MemoryItem
{
    QString kind;
    FoundItem item;
    QString title;
    QString body;
};

// An action the command palette offers ("New note"): go to `path`, then run
// on the page that shows (may be empty).
struct PageCommand
{
    QString title;
    QString path; // empty: the page showing
    std::function<void(QWidget *page)> run;
    // Set for a command about one project ("New task"): true when the page
    // showing is not a project's. The palette then lists the projects, goes
    // to the chosen one's page and runs the command there.
    std::function<bool(QWidget *page)> needsProject = {};
};

struct PageRegistry;

// What the search palette is opened with.
struct PaletteHost
{
    const Common::ModuleContext &context;
    const PageRegistry &registry;
    std::function<QWidget *()> currentPage; // the page showing after a navigation
    QWidget *window;                        // the palette shows over it
};

// How the main frame builds each page's view and finds the sidebar's
// projects. The application wires the modules in; a page without a factory
// shows a plain "not built yet" page.
struct PageRegistry
{
    using Factory = std::function<QWidget *(const Common::ModuleContext &context, const Route &route)>;
    using ProjectSource = std::function<QCoro::Task<QList<SidebarProject>>(Db::Database &db, QString userId)>;

    // Work that runs while a user is signed in (reminders): started with the
    // signed-in frame, as children of it, so signing out ends it.
    using SessionService = std::function<void(const Common::ModuleContext &context, QWidget *frame)>;

    QHash<QString, Factory> factories;
    ProjectSource sidebarProjects;
    QList<SessionService> sessionServices;

    // Extra tabs of the settings page after "Account", in this order.
    struct SettingsSection
    {
        QString title;
        QString icon; // a name from common/icons.h
        // `dataLayer` replaces the database file (restore); null without a shell.
        std::function<QWidget *(const Common::ModuleContext &context, Common::DataLayer *dataLayer)> factory;
    };
    QList<SettingsSection> settingsSections;
    // Runs on the database worker before the schema step changes a file made
    // by another build (see Db::Database::setBeforeMigration).
    std::function<void(sqlite3 *connection)> beforeMigration;
    // Run once each time the database has opened (start-up, after a restore).
    QList<std::function<void(Db::Database &db)>> onDatabaseReady;
    // By the search's kind of item ("task", "note", ...).
    QHash<QString, ItemOpener> itemOpeners;
    QList<PageCommand> commands;
    // What modules hold in memory for the signed-in window (`window`: where
    // their pages live), searched beside the index.
    QList<std::function<QList<MemoryItem>(QWidget *window)>> memoryItems;
    // Items deleted but still inside their undo window (true: held); the
    // search leaves them out.
    QList<std::function<bool(const QString &id)>> heldItems;
    // Opens the search palette (Ctrl+K, the sidebar's search field).
    std::function<void(const PaletteHost &host)> openPalette;
};

// The module's own view on a page (pages may wrap views in a margin frame).
template <typename View> View *pageView(QWidget *page)
{
    if (!page)
        return nullptr;
    if (auto *view = qobject_cast<View *>(page))
        return view;
    return page->template findChild<View *>();
}

// Runs `action` on the page's view once the view has sent `ready` (its
// first load): a reveal of an item the page has not read yet.
template <typename View, typename Signal, typename Action>
void whenReady(QWidget *page, Signal ready, Action action)
{
    View *view = pageView<View>(page);
    if (!view)
        return;
    QObject::connect(
        view, ready, view, [view, action] { action(view); }, Qt::SingleShotConnection);
}

// The opener of a module with one page at `path` that shows an item by its
// id once the view has sent `ready`: `show(view, id)`.
template <typename View, typename Signal, typename Show>
ItemOpener openerWhenReady(const QString &path, Signal ready, Show show)
{
    return ItemOpener{[path](const FoundItem &) { return path; },
                      [ready, show](QWidget *page, const FoundItem &item) {
                          whenReady<View>(page, ready, [show, id = item.id](View *view) { show(view, id); });
                      }};
}

} // namespace Shell

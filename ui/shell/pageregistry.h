#pragma once

#include "common/modulecontext.h"
#include "shell/navigation.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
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
};

} // namespace Shell

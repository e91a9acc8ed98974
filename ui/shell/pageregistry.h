#pragma once

#include "common/modulecontext.h"
#include "shell/navigation.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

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
};

} // namespace Shell

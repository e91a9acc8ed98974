#pragma once

#include <QString>

namespace Db {
class Database;
}
namespace Host {
class CommandBridge;
}

namespace Common {

class Navigator;
class Toasts;
class UpdateAvailability;

// What the app root hands every module view: the shared database handle,
// the bridge (for mail and the settings store), the signed-in user's id and
// the shell's toasts and navigation.
struct ModuleContext
{
    Db::Database &db;
    Host::CommandBridge &bridge;
    QString userId;
    Toasts &toasts;
    Navigator &navigator;
    // The signed-in user's name as the session holds it (greetings).
    QString userName = QString();
    // The update check's finding for this sign-in (the dashboard's notice);
    // absent in contexts without a shell.
    const UpdateAvailability *update = nullptr;
};

} // namespace Common

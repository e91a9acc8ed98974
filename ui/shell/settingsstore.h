#pragma once

#include <QCoroTask>
#include <QString>

namespace Db {
class Database;
}

namespace Shell {

// The two timestamps of a users row that the settings page shows.
struct AccountDates
{
    QString createdAt;
    QString updatedAt;
};

// The settings page's statements on the users table.
namespace SettingsStore {

QCoro::Task<AccountDates> accountDates(Db::Database &db, QString userId);
// Stamps the row's updated_at with the current time: the next opening shows
// it as "Last Login".
QCoro::Task<void> touchLastLogin(Db::Database &db, QString userId);

} // namespace SettingsStore
} // namespace Shell

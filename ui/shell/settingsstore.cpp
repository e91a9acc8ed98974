#include "shell/settingsstore.h"

#include "db/database.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Shell::SettingsStore {

QCoro::Task<AccountDates> accountDates(Db::Database &db, QString userId)
{
    QJsonArray values;
    values.append(userId);
    const QJsonArray rows =
        co_await db.select(QStringLiteral("SELECT created_at, updated_at FROM users WHERE id = $1"), values);
    const QJsonObject row = rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    co_return AccountDates{row.value(QStringLiteral("created_at")).toString(),
                           row.value(QStringLiteral("updated_at")).toString()};
}

QCoro::Task<void> touchLastLogin(Db::Database &db, QString userId)
{
    QJsonArray values;
    values.append(userId);
    co_await db.execute(QStringLiteral("UPDATE users SET updated_at = datetime('now') WHERE id = $1"), values);
}

} // namespace Shell::SettingsStore

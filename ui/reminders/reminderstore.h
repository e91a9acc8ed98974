#pragma once

#include "reminders/reminderrules.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

namespace Db {
class Database;
}

namespace Reminders {

// The reminders' own rows: what was already shown (so nothing is shown twice,
// across restarts too), when the last check ran, and the user's settings.
// SQL only; every statement is scoped to one user.
class ReminderStore final
{
public:
    explicit ReminderStore(Db::Database &db) : m_db(db) {}

    // The keys ("task:<id>@<due ISO>") of the reminders shown for `userId`
    // among `keys`.
    QCoro::Task<QSet<QString>> shownAmong(QString userId, QStringList keys);
    // Records `keys` as shown and `checkedAt` as the last check, in one
    // transaction.
    QCoro::Task<void> recordShown(QString userId, QStringList keys, QDateTime checkedAt);
    // The last check, invalid before the first one.
    QCoro::Task<QDateTime> lastCheck(QString userId);
    // Rows of reminders due long ago are dropped.
    QCoro::Task<void> forgetBefore(QString userId, QDateTime before);

    QCoro::Task<ReminderSettings> settings(QString userId);
    QCoro::Task<void> saveSettings(QString userId, ReminderSettings settings);

private:
    Db::Database &m_db;
};

// The key under which a reminder is remembered as shown: the item and the
// moment it fell due, so a task moved to a later time is announced again.
QString shownKey(const Reminder &reminder);

} // namespace Reminders

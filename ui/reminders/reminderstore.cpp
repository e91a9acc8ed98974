#include "reminders/reminderstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>

namespace Reminders {

using Common::sqlValues;

namespace {

struct ShownRow
{
    QString key;
    static constexpr std::array kColumns{"shown_key"};
    static ShownRow fromRow(const Db::Row &row) { return {row.text(0)}; }
};

struct SettingsRow
{
    ReminderSettings settings;
    QDateTime lastCheck;
    static constexpr std::array kColumns{"tasks",      "events",      "morning",
                                         "quiet_from", "quiet_until", "last_check"};
    static SettingsRow fromRow(const Db::Row &row)
    {
        SettingsRow read;
        read.settings.tasks = row.flag(0);
        read.settings.events = row.flag(1);
        const QTime morning = QTime::fromString(row.text(2), QStringLiteral("HH:mm"));
        if (morning.isValid())
            read.settings.morning = morning;
        const QTime from = QTime::fromString(row.text(3), QStringLiteral("HH:mm"));
        const QTime until = QTime::fromString(row.text(4), QStringLiteral("HH:mm"));
        if (from.isValid() && until.isValid()) {
            read.settings.quietFrom = from;
            read.settings.quietUntil = until;
        }
        read.lastCheck = row.instant(5);
        return read;
    }
};

QString isoUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QVariant timeText(const std::optional<QTime> &time)
{
    return time ? QVariant(time->toString(QStringLiteral("HH:mm"))) : QVariant();
}

} // namespace

QString shownKey(const Reminder &reminder)
{
    return reminder.key + QLatin1Char('@') + isoUtc(reminder.dueAt);
}

QCoro::Task<QSet<QString>> ReminderStore::shownAmong(QString userId, QStringList keys)
{
    QSet<QString> shown;
    if (keys.isEmpty())
        co_return shown;
    // The keys travel as one JSON array: the statement's text never holds them.
    const QString keyList = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson());
    const Db::Params values = sqlValues(userId, keyList);
    const QList<ShownRow> rows = co_await m_db.select<ShownRow>(
        QStringLiteral("SELECT shown_key FROM reminders_shown WHERE user_id = $1 "
                       "AND shown_key IN (SELECT value FROM json_each($2))"),
        values);
    for (const ShownRow &row : rows)
        shown.insert(row.key);
    co_return shown;
}

QCoro::Task<void> ReminderStore::recordShown(QString userId, QStringList keys, QDateTime checkedAt)
{
    const QString checked = isoUtc(checkedAt);
    co_await m_db.transaction([&](Db::Tx &tx) {
        for (const QString &key : keys) {
            const QString dueAt = key.section(QLatin1Char('@'), -1);
            tx.execute(QStringLiteral("INSERT OR IGNORE INTO reminders_shown (user_id, shown_key, due_at) "
                                      "VALUES ($1, $2, $3)"),
                       sqlValues(userId, key, dueAt));
        }
        tx.execute(QStringLiteral("INSERT INTO reminder_settings (user_id, last_check) VALUES ($1, $2) "
                                  "ON CONFLICT (user_id) DO UPDATE SET last_check = excluded.last_check"),
                   sqlValues(userId, checked));
    });
}

QCoro::Task<QDateTime> ReminderStore::lastCheck(QString userId)
{
    const Db::Params values = sqlValues(userId);
    const auto row = co_await m_db.selectOne<SettingsRow>(
        QStringLiteral("SELECT tasks, events, morning, quiet_from, quiet_until, last_check "
                       "FROM reminder_settings WHERE user_id = $1"),
        values);
    co_return row ? row->lastCheck.toLocalTime() : QDateTime();
}

QCoro::Task<void> ReminderStore::forgetBefore(QString userId, QDateTime before)
{
    const Db::Params values = sqlValues(userId, isoUtc(before));
    co_await m_db.execute(QStringLiteral("DELETE FROM reminders_shown WHERE user_id = $1 AND due_at < $2"),
                          values);
}

QCoro::Task<ReminderSettings> ReminderStore::settings(QString userId)
{
    const Db::Params values = sqlValues(userId);
    const auto row = co_await m_db.selectOne<SettingsRow>(
        QStringLiteral("SELECT tasks, events, morning, quiet_from, quiet_until, last_check "
                       "FROM reminder_settings WHERE user_id = $1"),
        values);
    co_return row ? row->settings : ReminderSettings();
}

QCoro::Task<void> ReminderStore::saveSettings(QString userId, ReminderSettings settings)
{
    const bool quiet = settings.quietFrom && settings.quietUntil;
    const Db::Params values =
        sqlValues(userId, settings.tasks, settings.events, settings.morning.toString(QStringLiteral("HH:mm")),
                  quiet ? timeText(settings.quietFrom) : QVariant(),
                  quiet ? timeText(settings.quietUntil) : QVariant());
    co_await m_db.execute(
        QStringLiteral(
            "INSERT INTO reminder_settings (user_id, tasks, events, morning, quiet_from, quiet_until) "
            "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_id) DO UPDATE SET "
            "tasks = excluded.tasks, events = excluded.events, morning = excluded.morning, "
            "quiet_from = excluded.quiet_from, quiet_until = excluded.quiet_until"),
        values);
}

} // namespace Reminders

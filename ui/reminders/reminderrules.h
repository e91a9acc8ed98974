#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace Reminders {

// What the user chose under Settings → Notifications.
struct ReminderSettings
{
    bool tasks = true;
    bool events = true;
    // A task due on a day without a time is announced at this local time.
    QTime morning{9, 0};
    // Nothing is shown between these local times (across midnight when
    // `quietFrom` is later than `quietUntil`); what falls due then is shown
    // when they end. Both empty: no quiet hours.
    std::optional<QTime> quietFrom;
    std::optional<QTime> quietUntil;
};

// One thing to remind of at one moment.
struct Reminder
{
    QString key;       // "task:<id>" or "event:<id>"
    QString title;     // the task's or event's title
    QString detail;    // project name or start time, shown under the title
    QDateTime dueAt;   // when the reminder falls due (local)
    QDateTime startAt; // when the task is due or the event starts (local)
    QString openPath;  // where "Open" leads: the task's project, the calendar
};

// When a task's reminder falls due: at the due time, or at the morning hour
// of a due day without a time. Invalid for unreadable due texts.
QDateTime taskReminderAt(const QString &dueText, const QTime &morning);

// When an event's reminder falls due: `minutesBefore` its start. Events
// that last all day are not announced unless asked for (nullopt: the
// default, 10 minutes for timed events and none for all-day ones).
std::optional<QDateTime> eventReminderAt(const QDateTime &start, bool allDay,
                                         std::optional<int> minutesBefore);

inline constexpr int kDefaultEventMinutes = 10;

bool inQuietHours(const QTime &time, const ReminderSettings &settings);
// The first moment at or after `moment` outside the quiet hours.
QDateTime afterQuietHours(const QDateTime &moment, const ReminderSettings &settings);

// The reminders to show at `now`: those due at or before it and after
// `since` (the last check), not yet shown, outside quiet hours. Due ones
// that fell in quiet hours are shown once the quiet hours end.
QList<Reminder> dueReminders(const QList<Reminder> &candidates, const QDateTime &since, const QDateTime &now,
                             const ReminderSettings &settings);

// The summary and body of a notification for `reminders` (one, or several
// grouped when they were missed while the app was not running).
struct NoticeText
{
    QString summary;
    QString body;
};
NoticeText noticeText(const QList<Reminder> &reminders, bool missed);

} // namespace Reminders

#include "reminders/reminderrules.h"

#include <QCoreApplication>
#include <QLocale>

namespace Reminders {

namespace {

// The local moment a wall-clock time names. A time the clocks skip when
// summer time starts (02:30 on that night in much of Europe) names no
// moment; its reminder falls due when the clocks have moved on, at the
// first minute that exists, instead of never.
QDateTime wallClock(const QDate &day, const QTime &time)
{
    QDateTime moment(day, time);
    // A skipped stretch lasts an hour (rarely more): step through it.
    for (int minutes = 1; !moment.isValid() && minutes <= 3 * 60; ++minutes) {
        const QTime later = time.addSecs(minutes * 60);
        moment = QDateTime(later < time ? day.addDays(1) : day, later);
    }
    return moment;
}

} // namespace

QDateTime taskReminderAt(const QString &dueText, const QTime &morning)
{
    const QString text = dueText.trimmed();
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? wallClock(day, morning) : QDateTime();
    }
    // A due time is stored as local wall-clock time ("2024-05-15T14:30").
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11, 5), QStringLiteral("HH:mm"));
    if (text.size() < 16 || text.at(10) != u'T' || !day.isValid() || !time.isValid())
        return QDateTime();
    return wallClock(day, time);
}

std::optional<QDateTime> eventReminderAt(const QDateTime &start, bool allDay,
                                         std::optional<int> minutesBefore)
{
    if (!start.isValid())
        return std::nullopt;
    if (!minutesBefore) {
        if (allDay)
            return std::nullopt;
        minutesBefore = kDefaultEventMinutes;
    }
    if (*minutesBefore < 0)
        return std::nullopt; // "None"
    return start.addSecs(-qint64(*minutesBefore) * 60);
}

bool inQuietHours(const QTime &time, const ReminderSettings &settings)
{
    if (!settings.quietFrom || !settings.quietUntil || *settings.quietFrom == *settings.quietUntil)
        return false;
    const QTime from = *settings.quietFrom;
    const QTime until = *settings.quietUntil;
    if (from < until)
        return time >= from && time < until;
    return time >= from || time < until; // across midnight
}

QDateTime afterQuietHours(const QDateTime &moment, const ReminderSettings &settings)
{
    if (!inQuietHours(moment.time(), settings))
        return moment;
    QDateTime end = wallClock(moment.date(), *settings.quietUntil);
    if (end <= moment)
        end = wallClock(moment.date().addDays(1), *settings.quietUntil);
    return end;
}

QList<Reminder> dueReminders(const QList<Reminder> &candidates, const QDateTime &since, const QDateTime &now,
                             const ReminderSettings &settings)
{
    QList<Reminder> due;
    if (inQuietHours(now.time(), settings))
        return due;
    for (const Reminder &reminder : candidates) {
        if (!reminder.dueAt.isValid() || reminder.dueAt > now)
            continue;
        // Fell due before the last check but inside quiet hours: it was held
        // back then and is shown now that they are over.
        const QDateTime shownAt = afterQuietHours(reminder.dueAt, settings);
        if (shownAt > since || reminder.dueAt > since)
            due.append(reminder);
    }
    return due;
}

NoticeText noticeText(const QList<Reminder> &reminders, bool missed)
{
    if (reminders.size() == 1 && !missed) {
        const Reminder &only = reminders.first();
        const bool started = only.startAt.isValid() && only.startAt <= only.dueAt;
        const QString when = started
                                 ? QCoreApplication::translate("Reminders", "due now")
                                 : QCoreApplication::translate("Reminders", "at %1")
                                       .arg(QLocale().toString(only.startAt.time(), QLocale::ShortFormat));
        return {only.title + QStringLiteral(" — ") + when, only.detail};
    }
    QStringList titles;
    for (const Reminder &reminder : reminders)
        titles.append(reminder.title);
    const QString summary =
        missed ? (reminders.size() == 1
                      ? QCoreApplication::translate("Reminders", "1 missed reminder")
                      : QCoreApplication::translate("Reminders", "%1 missed reminders").arg(reminders.size()))
               : QCoreApplication::translate("Reminders", "%1 reminders").arg(reminders.size());
    return {summary, titles.join(QLatin1Char('\n'))};
}

} // namespace Reminders

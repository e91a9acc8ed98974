#pragma once

#include "calendar/calendarstore.h"

#include <QDate>
#include <QTime>
#include <optional>

namespace Calendars {

// What the event form edits, and the rules that turn it into stored fields.
struct EventDraft
{
    QString title;
    QString description;
    bool allDay = false;
    QDate startDate;
    QTime startTime{9, 0};
    QDate endDate; // invalid: no end
    QTime endTime{10, 0};
    Recurrence recurrence = Recurrence::None;
    QDate repeatUntil; // invalid: not given
    std::optional<QString> projectId;
    QString color = QString::fromLatin1(kDefaultEventColor);
    std::optional<QString> category;
    QString calendarId; // the calendar chosen in the form; empty: none shown

    // A new event on `day`: 09:00 to 10:00 (or `hour` to an hour later),
    // in the default calendar and its colour.
    static EventDraft forNewEvent(const QDate &day, const QList<Calendar> &calendars,
                                  std::optional<int> hour = std::nullopt);
    // The fields of a stored entry; no calendar chosen.
    static EventDraft fromEntry(const CalendarEvent &entry);

    // Choosing a calendar sets the project (the project calendar's, none for
    // the others) and the colour (the calendar's, or the default one's).
    void chooseCalendar(const Calendar &calendar, const QList<Calendar> &calendars);

    bool canSubmit() const { return !title.trimmed().isEmpty(); }

    // All-day: the start day at local 00:00:00 and the end day at local
    // 23:59:59; otherwise the dates with their times.
    QDateTime startMoment() const;
    std::optional<QDateTime> endMoment() const;
    // Sent only for a repeating event with a "Repeat Until" day: that day at
    // 00:00 UTC.
    std::optional<QDateTime> recurrenceEndMoment() const;

    NewEvent toNewEvent() const;
    // Every field of the form; "Repeat Until" only when sent, so an edit
    // without it keeps the stored value.
    EventPatch toPatch() const;
};

} // namespace Calendars

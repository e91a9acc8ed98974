#include "calendar/eventdraft.h"

#include <QTimeZone>

namespace Calendars {

namespace {

std::optional<QString> textOrNull(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

const Calendar *defaultCalendar(const QList<Calendar> &calendars)
{
    for (const Calendar &calendar : calendars) {
        if (calendar.isDefault)
            return &calendar;
    }
    return nullptr;
}

} // namespace

EventDraft EventDraft::forNewEvent(const QDate &day, const QList<Calendar> &calendars,
                                   std::optional<int> hour)
{
    EventDraft draft;
    draft.startDate = day;
    draft.endDate = day;
    if (hour && *hour >= 0 && *hour < 24) {
        draft.startTime = QTime(*hour, 0);
        // An event clicked at 23:00 ends at midnight, the start of the next day.
        draft.endTime = QTime((*hour + 1) % 24, 0);
        if (*hour == 23)
            draft.endDate = day.addDays(1);
    }
    if (const Calendar *calendar = defaultCalendar(calendars)) {
        draft.calendarId = calendar->id;
        draft.color = calendar->color;
    }
    return draft;
}

EventDraft EventDraft::fromEntry(const CalendarEvent &entry)
{
    EventDraft draft;
    draft.title = entry.title;
    draft.description = entry.description.value_or(QString());
    draft.allDay = entry.allDay;
    draft.startDate = entry.start.date();
    draft.startTime = QTime(entry.start.time().hour(), entry.start.time().minute());
    const QDateTime end = entry.end.value_or(entry.start);
    draft.endDate = end.date();
    draft.endTime = QTime(end.time().hour(), end.time().minute());
    draft.recurrence = entry.recurrence;
    if (entry.recurrenceEnd)
        draft.repeatUntil = *entry.recurrenceEnd;
    draft.projectId = entry.projectId;
    draft.color = entry.color;
    draft.category = entry.category;
    return draft;
}

void EventDraft::chooseCalendar(const Calendar &calendar, const QList<Calendar> &calendars)
{
    calendarId = calendar.id;
    projectId = calendar.projectId;
    if (!calendar.color.isEmpty())
        color = calendar.color;
    else if (const Calendar *fallback = defaultCalendar(calendars); fallback && !fallback->color.isEmpty())
        color = fallback->color;
    else
        color = QString::fromLatin1(kDefaultEventColor);
}

QDateTime EventDraft::startMoment() const
{
    return QDateTime(startDate, allDay ? QTime(0, 0) : startTime);
}

std::optional<QDateTime> EventDraft::endMoment() const
{
    if (!endDate.isValid())
        return std::nullopt;
    return QDateTime(endDate, allDay ? QTime(23, 59, 59) : endTime);
}

std::optional<QDateTime> EventDraft::recurrenceEndMoment() const
{
    if (recurrence == Recurrence::None || !repeatUntil.isValid())
        return std::nullopt;
    return QDateTime(repeatUntil, QTime(0, 0), QTimeZone::utc());
}

NewEvent EventDraft::toNewEvent() const
{
    NewEvent event;
    event.projectId = projectId;
    event.title = title;
    event.description = textOrNull(description);
    event.start = startMoment();
    event.end = endMoment();
    event.allDay = allDay;
    event.color = color;
    event.recurrence = recurrence;
    event.recurrenceEnd = recurrenceEndMoment();
    event.category = category;
    return event;
}

EventPatch EventDraft::toPatch() const
{
    EventPatch patch;
    patch.title = title;
    patch.description = textOrNull(description);
    patch.startDate = isoUtc(startMoment());
    const std::optional<QDateTime> end = endMoment();
    patch.endDate = end ? std::optional<QString>(isoUtc(*end)) : std::nullopt;
    patch.allDay = allDay;
    patch.color = color;
    patch.recurrence = recurrenceKey(recurrence);
    if (const std::optional<QDateTime> until = recurrenceEndMoment())
        patch.recurrenceEnd = std::optional<QString>(isoUtc(*until));
    patch.category = category;
    patch.projectId = projectId;
    return patch;
}

} // namespace Calendars

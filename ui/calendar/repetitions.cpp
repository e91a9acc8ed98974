#include "calendar/repetitions.h"

namespace Calendars {

namespace {

// Upper bound on occurrences per event and window: a daily event in a
// three-month window has at most 92.
constexpr int kMaxOccurrences = 400;

} // namespace

QDate occurrenceDay(const QDate &origin, Recurrence recurrence, qint64 n)
{
    switch (recurrence) {
    case Recurrence::Daily:
        return origin.addDays(n);
    case Recurrence::Weekly:
        return origin.addDays(7 * n);
    case Recurrence::Monthly: {
        const int months = origin.month() - 1 + int(n);
        const int year = origin.year() + months / 12;
        const int month = months % 12 + 1;
        return QDate::isValid(year, month, origin.day()) ? QDate(year, month, origin.day()) : QDate();
    }
    case Recurrence::Yearly: {
        const int year = origin.year() + int(n);
        return QDate::isValid(year, origin.month(), origin.day()) ? QDate(year, origin.month(), origin.day())
                                                                  : QDate();
    }
    case Recurrence::None:
        break;
    }
    return QDate();
}

namespace {

// The first n whose occurrence can fall on or after `first`.
qint64 firstIndex(const QDate &origin, Recurrence recurrence, const QDate &first)
{
    const qint64 days = origin.daysTo(first);
    if (days <= 0)
        return 1;
    switch (recurrence) {
    case Recurrence::Daily:
        return days;
    case Recurrence::Weekly:
        return (days + 6) / 7;
    case Recurrence::Monthly:
        return qMax<qint64>(1, (first.year() - origin.year()) * 12 + first.month() - origin.month());
    case Recurrence::Yearly:
        return qMax<qint64>(1, first.year() - origin.year());
    case Recurrence::None:
        break;
    }
    return 1;
}

} // namespace

QList<QDateTime> repeatedStarts(const CalendarEvent &event, const QDate &first, const QDate &last)
{
    QList<QDateTime> starts;
    if (event.recurrence == Recurrence::None || !event.start.isValid())
        return starts;
    const QDate origin = event.start.date();
    QDate end = last;
    if (event.recurrenceEnd && *event.recurrenceEnd < end)
        end = *event.recurrenceEnd;
    for (qint64 n = firstIndex(origin, event.recurrence, first); starts.size() < kMaxOccurrences; ++n) {
        const QDate day = occurrenceDay(origin, event.recurrence, n);
        if (!day.isValid()) {
            // Only monthly and yearly events skip a day; their next one exists.
            if (n > 100000)
                break;
            continue;
        }
        if (day > end)
            break;
        if (day >= first)
            starts.append(QDateTime(day, event.start.time()));
    }
    return starts;
}

} // namespace Calendars

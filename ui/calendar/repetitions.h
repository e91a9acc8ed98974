#pragma once

#include "calendar/records.h"

#include <QDateTime>
#include <QList>

namespace Calendars {

// The later starts of a repeating event that fall on the local days
// `first`..`last` (inclusive), up to its "Repeat Until" day. The event's own
// start is not among them. Wall-clock time is kept across daylight-saving
// changes. A monthly event on the 29th-31st skips months without that day,
// a yearly one on February 29 repeats only in leap years (as RRULE does).
// The day of occurrence n (0 is the start's own day), or an invalid date when
// that month or year lacks the day (the 31st, February 29): such an
// occurrence is skipped, not moved.
QDate occurrenceDay(const QDate &origin, Recurrence recurrence, qint64 n);

QList<QDateTime> repeatedStarts(const CalendarEvent &event, const QDate &first, const QDate &last);

} // namespace Calendars

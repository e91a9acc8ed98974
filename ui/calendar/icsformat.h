#pragma once

#include "calendar/calendarstore.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Calendars {

// iCalendar (RFC 5545) files: one VCALENDAR of VEVENTs with UID, SUMMARY,
// DESCRIPTION, DTSTART/DTEND (DATE for all-day events, UTC DATE-TIME
// otherwise), CATEGORIES and an RRULE with FREQ and UNTIL for repeating ones.
// Reading also takes TZID times (IANA or Windows names, or the file's
// VTIMEZONE), DURATION, and RRULEs with COUNT, INTERVAL and BY... parts.
namespace Ics {

QByteArray write(const QList<CalendarEvent> &events, const QDateTime &stamp);

struct ReadResult
{
    QList<NewEvent> events;
    int skipped = 0;    // VEVENTs without a readable DTSTART, or left unclosed
    int duplicates = 0; // VEVENTs whose UID an earlier one of the file had
    // Repeating events whose rule the calendar cannot show exactly (kept
    // with the nearest repetition, or once), counted once per series.
    int simplified = 0;
};

// Reads every VEVENT; throws std::runtime_error when the text is not an
// iCalendar file at all.
ReadResult read(const QByteArray &data);

} // namespace Ics
} // namespace Calendars

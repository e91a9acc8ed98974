#pragma once

#include "calendar/calendarstore.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Calendars {

// iCalendar (RFC 5545) files: one VCALENDAR of VEVENTs with SUMMARY,
// DESCRIPTION, DTSTART/DTEND (DATE for all-day events, UTC DATE-TIME
// otherwise), CATEGORIES and an RRULE with FREQ and UNTIL for repeating ones.
namespace Ics {

QByteArray write(const QList<CalendarEvent> &events, const QDateTime &stamp);

struct ReadResult
{
    QList<NewEvent> events;
    int skipped = 0; // VEVENTs without a readable DTSTART
};

// Reads every VEVENT; throws std::runtime_error when the text is not an
// iCalendar file at all.
ReadResult read(const QByteArray &data);

} // namespace Ics
} // namespace Calendars

#pragma once

#include "calendar/records.h"

#include <QDateTime>
#include <optional>

namespace Calendars::Ics {

// What the calendar keeps of an RRULE: one of its repetitions and the last
// day ("Repeat Until", from UNTIL or worked out from COUNT).
struct RepeatRule
{
    Recurrence recurrence = Recurrence::None;
    std::optional<QDate> lastDay;
    // The rule says more than the calendar can show (an INTERVAL, several
    // week days, the n-th weekday of a month, hourly, ...): it was replaced
    // by the nearest repetition, or by none.
    bool simplified = false;
};

// 1 (Monday) ... 7 (Sunday) for a BYDAY code such as "MO" or "-1SU"; 0 when
// it names no day.
int weekdayNumber(QStringView code);

// Reads an RRULE value for an event starting at `start` (local time).
RepeatRule readRule(const QString &rule, const QDateTime &start);

} // namespace Calendars::Ics

#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace Calendars::Ics {

// One STANDARD or DAYLIGHT part of a VTIMEZONE: from its onset on, local
// time is UTC + offsetTo.
struct Observance
{
    QDateTime onset; // local wall time of the first onset
    int offsetFromSeconds = 0;
    int offsetToSeconds = 0;
    int byMonth = 0;          // yearly rule: the month of the onset (0: no rule)
    int byWeekday = 0;        // 1 = Monday ... 7 = Sunday
    int byWeekdayOrdinal = 0; // 1..5 from the start of the month, -1..-5 from its end
    std::optional<QDate> until;
};

// The VTIMEZONEs of a file, by TZID.
using ZoneTable = QHash<QString, QList<Observance>>;

// A DATE or DATE-TIME value as local time. UTC values end in "Z"; a TZID is
// read as an IANA name, a Windows zone name, or through the file's own
// VTIMEZONE of that name; values without either are floating (local).
struct Moment
{
    QDateTime value; // local time
    bool dateOnly = false;
};
std::optional<Moment> parseMoment(const QString &value, const QString &tzid, const ZoneTable &zones);

// An RFC 5545 DURATION ("P1D", "PT1H30M", "-P1W") in seconds; nullopt when
// malformed.
std::optional<qint64> parseDuration(const QString &text);

// UTC offset (e.g. "+0100", "-053000") in seconds; nullopt when malformed.
std::optional<int> parseUtcOffset(const QString &text);

} // namespace Calendars::Ics

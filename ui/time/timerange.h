#pragma once

#include "time/timeentrystore.h"

#include <QDate>
#include <QString>

namespace Time {

enum class RangeMode {
    Today,
    Week,
    Month,
};

// The days a mode shows around `selected`: the day itself, its Monday to
// Sunday week, or its calendar month.
struct DayRange
{
    QDate first;
    QDate last;
};
DayRange daysOf(RangeMode mode, const QDate &selected);

// The range's start instants as stored (UTC): from the first local day's
// 00:00:00.000 to the last local day's 23:59:59.999, so entries fall on the
// local day they started whatever the zone.
StartRange instantsOf(const DayRange &days);

// "Friday, May 10"; "May 6 - May 12, 2024"; "May 2024".
QString rangeLabel(RangeMode mode, const QDate &selected);

// The selected date one step back (-1) or forward (+1): a day, a week or a
// calendar month (the 31st moves to the last day of a shorter month).
QDate stepped(RangeMode mode, const QDate &selected, int direction);

} // namespace Time

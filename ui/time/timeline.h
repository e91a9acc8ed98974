#pragma once

#include "time/records.h"

#include <QDate>
#include <array>

namespace Time {

// Minutes worked in each hour of the day (index 0..23).
using HourBuckets = std::array<double, 24>;

// The daily timeline of `entries`: in day mode only entries that start on
// `day` (local date), otherwise all of them. Each entry with an end adds,
// for every hour from its local start hour up to the smaller of its local
// end hour and 23, its overlap in minutes with that hour of its start's
// date; an entry whose end hour is below its start hour adds nothing.
HourBuckets hourBuckets(const QList<TimeEntry> &entries, bool dayMode, const QDate &day);

// The opacity of a bucket's blue: 0.2 + 0.4 x minutes / max(largest, 1).
double bucketOpacity(double minutes, double largest);

// "09:00 – 42min", or "09:00" for an empty hour.
QString bucketTooltip(int hour, double minutes);

} // namespace Time

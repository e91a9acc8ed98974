#pragma once

#include "time/records.h"

#include <QString>

namespace Time {

// The entries as CSV, one line per entry: date (ISO, local), start and end
// (ISO 8601 local date-time with offset), duration as shown ("1h 15m"),
// hours as a decimal ("1.25"), project, title, billable, rate, earnings.
// Text that a spreadsheet would run as a formula (=, +, -, @ first) is
// prefixed with an apostrophe.
QString entriesCsv(const QList<TimeEntry> &entries);

} // namespace Time

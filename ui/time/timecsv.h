#pragma once

#include "time/records.h"

#include <QString>

namespace Time {

// The entries as CSV (date, start, end, duration, project, title, billable,
// rate, earnings), local times, one line per entry. Text that a spreadsheet
// would run as a formula (=, +, -, @ first) is prefixed with an apostrophe.
QString entriesCsv(const QList<TimeEntry> &entries);

} // namespace Time

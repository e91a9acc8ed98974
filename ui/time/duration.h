#pragma once

#include <QDateTime>
#include <QString>

namespace Time {

// "1h 5m", "45m", "0m": whole hours and minutes, both rounded down.
QString formatDuration(qint64 seconds);
// "01:02:03"; hours keep counting past 99.
QString formatClock(qint64 seconds);
// Earnings of billable time: seconds / 3600 x rate; 0 unless billable with a rate above 0.
double earnings(qint64 durationSeconds, bool billable, double hourlyRate);
// "$12.50"
QString formatMoney(double amount);
// Seconds from `start` to `end`, rounded to the nearest second, at least 0.
qint64 roundedSeconds(const QDateTime &start, const QDateTime &end);
// An instant as stored: ISO 8601 UTC with milliseconds and "Z".
QString isoUtc(const QDateTime &moment);

} // namespace Time

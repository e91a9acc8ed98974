#pragma once

#include <QDateTime>
#include <QString>

namespace Common {

// Dates and times as the views show them, always in US English whatever the
// system locale is.
namespace DateFormat {

// "May 10"
QString monthDay(const QDate &date);
// "May 10, 2024"
QString monthDayYear(const QDate &date);
// "Fri, May 10, 2024"
QString weekdayMonthDayYear(const QDate &date);
// "14:30" (two-digit 24-hour clock)
QString time24(const QTime &time);
// "May 10, 02:30 PM" (two-digit 12-hour clock)
QString monthDayTime12(const QDateTime &moment);

// Reads stored timestamps: ISO 8601 with or without zone ("...Z" is UTC,
// none is local) and the database default "YYYY-MM-DD HH:MM:SS" (UTC).
// The result is in local time; invalid when unreadable.
QDateTime parseTimestamp(const QString &text);

} // namespace DateFormat

} // namespace Common

#pragma once

#include "calendar/calendarstore.h"

#include <QDate>
#include <QString>

namespace Calendars {

enum class ViewMode { Month, Week, Day };

// "Month", "Week", "Day".
QString modeLabel(ViewMode mode);

// The loaded window around `current`: from local midnight of the first day
// of the month before its month to local 23:59:59.999 of the last day of the
// month after it, as ISO UTC text.
EventWindow loadWindow(const QDate &current);
// The same window as local days, first and last.
QDate windowFirstDay(const QDate &current);
QDate windowLastDay(const QDate &current);

// The Monday on or before `date`.
QDate weekStart(const QDate &date);
// The month grid of `date`'s month: the Monday on or before the 1st to the
// Sunday on or after the last day (four to six weeks).
QDate monthGridFirst(const QDate &date);
int monthGridWeeks(const QDate &date);

// One period earlier (-1) or later (+1): a month, a week or a day.
QDate stepped(const QDate &date, ViewMode mode, int direction);

// The toolbar title: "May 2024"; "May 6 – May 12, 2024"; "Friday, May 10, 2024".
QString periodTitle(const QDate &date, ViewMode mode);

// Texts of the grids and popups, in US English.
namespace Texts {
QString monthYear(const QDate &date);       // "May 2024"
QString dayNumber(const QDate &date);       // "10", or "1. May" on the 1st
QString menuHeading(const QDate &date);     // "Friday, May 10"
QString shortWeekday(const QDate &date);    // "Fri"
QString longDate(const QDate &date);        // "Friday, May 10, 2024"
QString time(const QTime &time);            // "14:30"
QString popupStart(const QDateTime &start); // "Fri, May 10 • 14:30"
} // namespace Texts

} // namespace Calendars

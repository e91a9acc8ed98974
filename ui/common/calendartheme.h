#pragma once

class QCalendarWidget;

namespace Common {

// Gives a date field's calendar popup the app's dark theme: surface
// background, light day numbers (weekends too, not the stock red), muted
// weekday headers, the accent on the chosen day and drawn chevrons for the
// month buttons instead of the stock green arrows.
void themeCalendar(QCalendarWidget *calendar);

} // namespace Common

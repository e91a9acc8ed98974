#pragma once

#include <QAccessible>

namespace Calendars {

class CalendarGrid;

// Screen-reader access to the painted grids: the grid is a table-like
// widget whose children are its entries and "+N more" lines, each named
// ("Lunch, 12:00 - 13:15", "+2 more, Monday, May 20") and pressable.
namespace GridAccessible {

// Registers the factory once per process.
void install();
// The accessible child for the grid's item `itemIndex` (an entry or "+N
// more"), or -1 when the item has none.
int childIndexOf(const CalendarGrid *grid, int itemIndex);

} // namespace GridAccessible
} // namespace Calendars

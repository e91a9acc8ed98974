#pragma once

#include "calendar/calendarcontroller.h"

#include <QColor>
#include <QString>

namespace Calendars {

// What an entry reads as in the grids, popups and to screen readers.
namespace EntryText {

// "14:30", or "14:30 - 15:00" when the entry has an end.
QString timeRange(const ShownEntry &shown);
// Month cells: "14:30 Title" for timed entries, the title for all-day ones.
QString monthLabel(const ShownEntry &shown);
// "Title, 14:30 - 15:00"; "Title, All day"; repetitions add ", repeats".
QString accessibleName(const ShownEntry &shown);
// The entry colour with the given alpha (0x30 in month cells, 0x25 in week cells).
QColor tint(const QString &color, int alpha);

} // namespace EntryText
} // namespace Calendars

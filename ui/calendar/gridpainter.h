#pragma once

#include "calendar/calendargrid.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace Calendars {

// Drawing shared by the three grids.
namespace GridPainter {

inline constexpr int kChipHeight = 20;  // px, an entry line in month and week cells
inline constexpr int kChipSpacing = 2;  // px between entry lines
inline constexpr int kLabelColumn = 56; // px, the hour labels of week and day

QColor lineColor();
QColor mutedText();
// An entry on its colour tint (alpha 0x30 month, 0x25 week/day); `edge`
// adds the coloured left edge; repetitions are marked with "↻".
void paintChip(QPainter &painter, const QRect &rect, const ShownEntry &shown, const QString &text, int alpha,
               bool edge);
// "00:00" ... "23:00" in the label column.
void paintHourLabel(QPainter &painter, const QRect &row, int hour);
QString hourLabel(int hour);

} // namespace GridPainter
} // namespace Calendars

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Common {

// Where a popup of `size` opens for an anchor (both in screen
// coordinates): below the anchor, left edges aligned; above it when there
// is no room below; shifted left or up so that it stays inside `area`.
QPoint popupPosition(const QSize &size, const QRect &anchor, const QRect &area);

// The same for a popup widget and the available area of the screen the
// anchor is on.
QPoint popupPositionOnScreen(const QWidget *popup, const QRect &anchor);

} // namespace Common

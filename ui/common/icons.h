#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Common {

// The app's line icons: 24x24 SVG files embedded as "icons/<name>.svg" whose
// strokes use currentColor, so one file serves every tint.
namespace Icons {

// The icon drawn in `color` at `sizePx` logical pixels for the given device
// pixel ratio. An unknown name gives a null pixmap (and one log line).
QPixmap pixmap(const QString &name, const QColor &color, int sizePx, qreal devicePixelRatio = 1.0);

// A QIcon for buttons and line edits: `color` normally, `activeColor` (when
// valid) while hovered or selected, dimmed when disabled.
QIcon icon(const QString &name, const QColor &color, const QColor &activeColor = QColor());

} // namespace Icons
} // namespace Common

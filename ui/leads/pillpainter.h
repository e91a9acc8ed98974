#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace Leads {

// The module's small painted marks, shared by the table and the pipeline.
// A pill: the text in `color` on the colour at alpha 0x20 with a 0x30 border.
// Answers the width used.
int paintPill(QPainter &painter, const QPoint &topLeft, const QString &text, const QColor &color,
              int heightPx = 20);
void paintDot(QPainter &painter, const QPoint &center, const QColor &color, int diameterPx = 8);
// Up to two pills and then "+n" for the rest; "--" when there are none.
// Answers the width used.
int paintPillRun(QPainter &painter, const QPoint &topLeft, const QStringList &texts,
                 const QList<QColor> &colors, int maxWidthPx);

} // namespace Leads

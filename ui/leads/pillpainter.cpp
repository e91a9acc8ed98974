#include "leads/pillpainter.h"

#include "common/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace Leads {

int paintPill(QPainter &painter, const QPoint &topLeft, const QString &text, const QColor &color,
              int heightPx)
{
    const QFontMetrics metrics(painter.font());
    const int width = metrics.horizontalAdvance(text) + 16;
    const QRectF box(topLeft, QSizeF(width, heightPx));
    QColor fill = color;
    fill.setAlpha(0x20);
    QColor border = color;
    border.setAlpha(0x30);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), heightPx / 2.0, heightPx / 2.0);
    painter.setPen(color.lighter(120));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return width;
}

void paintDot(QPainter &painter, const QPoint &center, const QColor &color, int diameterPx)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(center), diameterPx / 2.0, diameterPx / 2.0);
    painter.restore();
}

int paintPillRun(QPainter &painter, const QPoint &topLeft, const QStringList &texts,
                 const QList<QColor> &colors, int maxWidthPx)
{
    const QColor muted(QLatin1String(Common::Colors::kMuted));
    const QFontMetrics metrics(painter.font());
    if (texts.isEmpty()) {
        painter.save();
        painter.setPen(muted);
        painter.drawText(QRect(topLeft, QSize(maxWidthPx, 20)), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("--"));
        painter.restore();
        return metrics.horizontalAdvance(QStringLiteral("--"));
    }
    int x = topLeft.x();
    // Two pills share what is left after room for "+n", each elided to fit.
    const int room = maxWidthPx - (texts.size() > 2 ? 36 : 0);
    const int shown = int(qMin<qsizetype>(2, texts.size()));
    for (int i = 0; i < shown; ++i) {
        const int each = qMax(24, (room - (x - topLeft.x())) / (shown - i) - 20);
        const QString text = metrics.elidedText(texts[i], Qt::ElideRight, qMin(120, each));
        x += paintPill(painter, QPoint(x, topLeft.y()), text, colors.value(i, colors.value(0))) + 4;
    }
    if (texts.size() > 2) {
        const QString more = QStringLiteral("+%1").arg(texts.size() - 2);
        painter.save();
        painter.setPen(muted);
        painter.drawText(QRect(QPoint(x, topLeft.y()), QSize(40, 20)), Qt::AlignLeft | Qt::AlignVCenter,
                         more);
        painter.restore();
        x += metrics.horizontalAdvance(more);
    }
    return x - topLeft.x();
}

} // namespace Leads

#include "calendar/gridpainter.h"

#include "calendar/entrytext.h"
#include "common/theme.h"

#include <QPainter>

namespace Calendars::GridPainter {

QColor lineColor()
{
    return QColor(Common::Colors::kBorder);
}

QColor mutedText()
{
    return QColor(Common::Colors::kMuted);
}

QString hourLabel(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

void paintChip(QPainter &painter, const QRect &rect, const ShownEntry &shown, const QString &text, int alpha,
               bool edge)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(EntryText::tint(shown.entry->color, alpha));
    painter.drawRoundedRect(rect, 4, 4);
    QRect textRect = rect.adjusted(6, 0, -4, 0);
    if (edge) {
        painter.setBrush(EntryText::tint(shown.entry->color, 0xff));
        painter.drawRoundedRect(QRect(rect.left(), rect.top(), 3, rect.height()), 1.5, 1.5);
        textRect.setLeft(textRect.left() + 3);
    }
    painter.setPen(QColor(QStringLiteral("#e2e8f0")));
    const QString shownText = shown.repeated ? QStringLiteral("↻ ") + text : text;
    const QFontMetrics metrics(painter.font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(shownText, Qt::ElideRight, textRect.width()));
    painter.restore();
}

void paintHourLabel(QPainter &painter, const QRect &row, int hour)
{
    painter.save();
    painter.setPen(mutedText());
    painter.drawText(QRect(row.left(), row.top() + 4, kLabelColumn - 8, 16), Qt::AlignRight | Qt::AlignTop,
                     hourLabel(hour));
    painter.restore();
}

} // namespace Calendars::GridPainter

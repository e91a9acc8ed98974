#include "calendar/calendarrow.h"

#include "calendar/entrytext.h"
#include "common/theme.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>

namespace Calendars {

namespace {

constexpr int kRowHeight = 30; // px
constexpr int kBox = 16;       // px

} // namespace

CalendarRow::CalendarRow(const Calendar &calendar, QWidget *parent)
    : QAbstractButton(parent), m_calendar(calendar)
{
    setCheckable(true);
    setChecked(calendar.visible);
    setText(calendar.name);
    setAccessibleName(calendar.name);
    setToolTip(calendar.name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CalendarRow::sizeHint() const
{
    return QSize(160, kRowHeight);
}

void CalendarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || hasFocus())
        painter.fillRect(rect(), QColor(255, 255, 255, 10));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(QStringLiteral("#3b82f6")), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const bool shown = isChecked();
    const QRectF box(8, (height() - kBox) / 2.0, kBox, kBox);
    if (shown) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(EntryText::tint(m_calendar.color, 0xff));
        painter.drawRoundedRect(box, 4, 4);
        QPainterPath tick;
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 7, box.bottom() - 4.5);
        tick.lineTo(box.right() - 3.5, box.top() + 4.5);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(EntryText::tint(m_calendar.color, 0x60), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }

    const int dot = 8;
    const QRect textRect(int(box.right()) + 10, 0, width() - int(box.right()) - 10 - dot - 16, height());
    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setStrikeOut(!shown);
    painter.setFont(nameFont);
    painter.setPen(shown ? QColor(QStringLiteral("#e2e8f0")) : QColor(QStringLiteral("#64748b")));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_calendar.name, Qt::ElideRight, textRect.width()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(EntryText::tint(m_calendar.color, 0xff));
    painter.drawEllipse(QRectF(width() - dot - 10, (height() - dot) / 2.0, dot, dot));
}

void CalendarRow::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(m_calendar, event->globalPos());
}

void CalendarRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CalendarRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace Calendars

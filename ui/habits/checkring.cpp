/*
 * Paints a round check button: an outlined circle when unchecked, and a filled circle with a white
 * tick when checked. While busy, a centred spinner shows and the tick is left out.
 */
#include "habits/checkring.h"

#include "common/spinner.h"

#include <QPainter>
#include <QPainterPath>

namespace Habits {

CheckRing::CheckRing(QWidget *parent)
    : QAbstractButton(parent), m_color(QStringLiteral("#3b82f6")),
      m_spinner(new Common::Spinner(18, Qt::white, this))
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Fixed at the 36×36 hint, so the spinner centring just below is computed once and never needs
    // redoing on resize.
    setFixedSize(sizeHint());
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    m_spinner->hide();
}

void CheckRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CheckRing::setBusy(bool busy)
{
    m_busy = busy;
    // Disabling stops further clicks, so a second toggle cannot start while one is being stored.
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    update();
}

void CheckRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 px inset leaves room for the 2 px outline and the focus circle at 1 px; the ring is 30
    // across, centred at (18, 18), so the tick runs through (12, 18), (16, 22) and (24, 14).
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
    } else {
        painter.setPen(
            QPen(hasFocus() ? QColor(QStringLiteral("#93c5fd")) : QColor(QStringLiteral("#334155")), 2));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(ring);
    if (isChecked() && hasFocus()) {
        painter.setPen(QPen(QColor(QStringLiteral("#93c5fd")), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (isChecked() && !m_busy) {
        QPainterPath tick;
        const QPointF c = ring.center();
        tick.moveTo(c + QPointF(-6, 0));
        tick.lineTo(c + QPointF(-2, 4));
        tick.lineTo(c + QPointF(6, -4));
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
}

} // namespace Habits

#include "common/progressline.h"

#include "common/theme.h"

#include <QFrame>
#include <QPainter>
#include <algorithm>

namespace Common {

ProgressLine::ProgressLine(int heightPx, QWidget *parent)
    : QWidget(parent), m_color(QLatin1String(Colors::kAccent))
{
    setFixedHeight(heightPx);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressLine::setProgress(int percent, const QColor &color)
{
    m_percent = std::clamp(percent, 0, 100);
    m_color = color;
    setAccessibleDescription(QString::number(m_percent) + QLatin1Char('%'));
    update();
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(QColor(QLatin1String(Colors::kBorder)));
    painter.drawRoundedRect(rect(), radius, radius);
    if (m_percent > 0) {
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(0, 0, width() * m_percent / 100.0, height()), radius, radius);
    }
}

QString badgeStyle(const QColor &color, const QColor &background)
{
    QColor tint = background;
    if (!tint.isValid()) {
        tint = color;
        tint.setAlpha(38);
    }
    return QStringLiteral("QLabel { color: %1; background-color: rgba(%2, %3, %4, %5); border-radius: 6px; "
                          "padding: 2px 8px; font-size: 11px; font-weight: 600; }")
        .arg(color.name())
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue())
        .arg(tint.alpha());
}

QFrame *colorDot(const QColor &color, int sizePx)
{
    auto *dot = new QFrame;
    dot->setFixedSize(sizePx, sizePx);
    setDotColor(dot, color);
    return dot;
}

void setDotColor(QFrame *dot, const QColor &color)
{
    const QString style = QStringLiteral("QFrame { background-color: %1; border-radius: %2px; }")
                              .arg(color.name())
                              .arg(dot->width() / 2);
    if (dot->styleSheet() != style)
        dot->setStyleSheet(style);
}

} // namespace Common

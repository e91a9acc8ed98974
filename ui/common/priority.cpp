#include "common/priority.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace Common {

namespace {

constexpr int kChipPadX = 8;  // px
constexpr int kChipPadY = 2;  // px
constexpr int kMarkPx = 8;    // the dot's diameter
constexpr int kMarkGapPx = 6; // between the dot and the label
constexpr int kMarkIconPx = 14;

} // namespace

const QList<Priority> &priorities()
{
    static const QList<Priority> table = {
        {QStringLiteral("urgent"), QStringLiteral("Urgent"), QColor(0xef, 0x44, 0x44), QStringLiteral("🔴")},
        {QStringLiteral("high"), QStringLiteral("High"), QColor(0xf9, 0x73, 0x16), QStringLiteral("🟠")},
        {QStringLiteral("medium"), QStringLiteral("Medium"), QColor(0xea, 0xb3, 0x08),
         QStringLiteral("🟡")},
        {QStringLiteral("low"), QStringLiteral("Low"), QColor(0x22, 0xc5, 0x5e), QStringLiteral("🟢")},
    };
    return table;
}

const Priority &priorityFor(const QString &value)
{
    for (const Priority &p : priorities()) {
        if (p.value == value)
            return p;
    }
    return priorities().at(2);
}

QColor chipBackground(const QColor &color)
{
    QColor tint = color;
    tint.setAlpha(0x18);
    return tint;
}

PriorityChip::PriorityChip(QWidget *parent) : QLabel(parent)
{
    setPriority(QStringLiteral("medium"));
}

void paintPriorityMark(QPainter &painter, const QRectF &box, const QString &value)
{
    const qreal side = qMin(box.width(), box.height());
    const QRectF dot(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(priorityFor(value).color);
    painter.drawEllipse(dot);
    painter.restore();
}

QIcon priorityMarkIcon(const QString &value)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap image(QSize(kMarkIconPx, kMarkIconPx) * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintPriorityMark(painter, QRectF(2, 2, kMarkIconPx - 4, kMarkIconPx - 4), value);
        painter.end();
        icon.addPixmap(image);
    }
    return icon;
}

void PriorityChip::setPriority(const QString &value, bool withMark)
{
    const Priority &p = priorityFor(value);
    m_value = p.value;
    m_withMark = withMark;
    setText(p.label);
    setAccessibleName(tr("%1 priority").arg(p.label));
    const QColor tint = chipBackground(p.color);
    setStyleSheet(
        QStringLiteral("QLabel { color: %1; background-color: rgba(%2, %3, %4, %5); border-radius: 6px; "
                       "padding: %6px %7px; font-size: 12px; font-weight: 500; }")
            .arg(p.color.name())
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alpha())
            .arg(kChipPadY)
            .arg(kChipPadX));
    // Room for the mark on the left.
    setIndent(-1);
    setContentsMargins(withMark ? kMarkPx + kMarkGapPx : 0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void PriorityChip::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_withMark)
        return;
    QPainter painter(this);
    const QRectF box(kChipPadX, (height() - kMarkPx) / 2.0, kMarkPx, kMarkPx);
    paintPriorityMark(painter, box, m_value);
}

int priorityChipHeight(const QFont &font)
{
    return QFontMetrics(font).height() + 2 * kChipPadY;
}

int paintPriorityChip(QPainter &painter, const QPoint &topLeft, const QString &value, const QFont &font)
{
    const Priority &p = priorityFor(value);
    const QFontMetrics metrics(font);
    const QRect chip(topLeft,
                     QSize(metrics.horizontalAdvance(p.label) + 2 * kChipPadX, priorityChipHeight(font)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(chipBackground(p.color));
    painter.drawRoundedRect(chip, 6, 6);
    painter.setFont(font);
    painter.setPen(p.color);
    painter.drawText(chip, Qt::AlignCenter, p.label);
    painter.restore();
    return chip.width();
}

} // namespace Common

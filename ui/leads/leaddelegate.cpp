/*
 * Paints each cell of the leads table from the Lead the model holds at that row, and chooses the
 * drawing by column: colour dots with labels, a platform icon, a status pill, a run of pain-point
 * pills, muted created text, and three dots for More. Each cell is drawn inside a save/restore
 * pair clipped to the cell, and sizeHint fixes the row height.
 */
#include "leads/leaddelegate.h"

#include "common/icons.h"
#include "common/theme.h"
#include "leads/leadtablemodel.h"
#include "leads/pillpainter.h"
#include "leads/vocabulary.h"

#include <QPainter>

namespace Leads {

void LeadDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // A row with no lead draws nothing at all, not even the hover fill.
    const Lead *lead = m_model.leadAt(index.row());
    if (!lead)
        return;
    // The clip keeps elided text and pills inside the cell. The restore at the end undoes the
    // clip, pen, brush and antialiasing changes.
    painter->save();
    painter->setClipRect(option.rect);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        painter->fillRect(option.rect, QColor(255, 255, 255, 10));
    const QRect area = option.rect.adjusted(12, 0, -8, 0);
    const int middle = area.center().y();
    const QColor text(QLatin1String(Common::Colors::kText));
    const QColor muted(QLatin1String(Common::Colors::kMuted));
    painter->setPen(text);
    // Draws one line of text from x to the right edge of the inset area, vertically centred and
    // elided on the right to that same width.
    const auto label = [&](int x, const QString &value, const QColor &color) {
        painter->setPen(color);
        painter->drawText(QRect(x, area.top(), area.right() - x, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(value, Qt::ElideRight, area.right() - x));
    };
    switch (index.column()) {
    case LeadTableModel::Name:
        paintDot(*painter, QPoint(area.left() + 4, middle), QColor(lead->color));
        label(area.left() + 16, lead->name, text);
        break;
    case LeadTableModel::Platform: {
        const Choice choice = platform(lead->platform);
        // The icon is 16 pixels, so a top at middle - 8 centres it. The label starts 22 pixels in
        // to clear it.
        painter->drawPixmap(area.left(), middle - 8, Common::Icons::pixmap(choice.symbol, choice.color, 16));
        label(area.left() + 22, choice.label, text);
        break;
    }
    case LeadTableModel::Status: {
        const Choice choice = status(lead->status);
        paintPill(*painter, QPoint(area.left(), middle - 10), choice.label, choice.color);
        break;
    }
    case LeadTableModel::Priority: {
        const Choice choice = priority(lead->priority);
        paintDot(*painter, QPoint(area.left() + 4, middle), choice.color);
        label(area.left() + 16, choice.label, text);
        break;
    }
    case LeadTableModel::PainPoints:
        paintPillRun(*painter, QPoint(area.left(), middle - 10), lead->painPoints,
                     {QColor(QLatin1String(Common::Colors::kDanger))}, area.width());
        break;
    case LeadTableModel::Created:
        // Uses the model's display data rather than a Lead field, so this column shows whatever
        // text the model formats.
        label(area.left(), index.data().toString(), muted);
        break;
    case LeadTableModel::More:
        painter->setPen(Qt::NoPen);
        painter->setBrush(muted);
        painter->setRenderHint(QPainter::Antialiasing);
        // i runs -1, 0 and 1, which puts dots 6 pixels left of, on, and 6 pixels right of the cell
        // centre.
        for (int i = -1; i <= 1; ++i)
            painter->drawEllipse(QPointF(option.rect.center().x() + i * 6, middle), 1.8, 1.8);
        break;
    default:
        break;
    }
    painter->restore();
}

QSize LeadDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height is fixed; the width comes from the base delegate.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 48);
}

} // namespace Leads

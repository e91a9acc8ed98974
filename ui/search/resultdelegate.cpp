#include "search/resultdelegate.h"

#include "common/theme.h"
#include "search/kinds.h"
#include "search/resultsmodel.h"

#include <QPainter>
#include <QTextLayout>

namespace Search {

namespace {

constexpr int kPaddingPx = 12;
constexpr int kBadgePx = 26;
constexpr int kRadiusPx = 6;

// Draws `text` elided to `width` with the spans in `markColor` and bold.
void drawMarked(QPainter *painter, const QRect &rect, const QString &text, const QList<Span> &spans,
                const QFont &font, const QColor &color, const QColor &markColor)
{
    const QFontMetrics metrics(font);
    QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    QTextLayout layout(shown, font);
    QList<QTextLayout::FormatRange> formats;
    for (const Span &span : spans) {
        if (span.start >= shown.size())
            continue;
        QTextLayout::FormatRange range;
        range.start = int(span.start);
        range.length = int(std::min(span.length, shown.size() - span.start));
        range.format.setForeground(markColor);
        range.format.setFontWeight(QFont::Bold);
        formats << range;
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width() * 2);
    layout.endLayout();
    painter->setPen(color);
    layout.draw(painter, QPointF(rect.left(), rect.top() + (rect.height() - line.height()) / 2));
}

} // namespace

ResultDelegate::ResultDelegate(const ResultsModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QSize ResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool command = m_model.row(index.row()).command >= 0;
    return QSize(option.rect.width(), command ? kCommandHeightPx : kItemHeightPx);
}

void ResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const PaletteRow &row = m_model.row(index.row());
    const QColor text(Common::Colors::kText);
    const QColor muted(Common::Colors::kMuted);
    const QColor accent(Common::Colors::kAccentText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect.adjusted(4, 1, -4, -1);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(Common::Colors::kBorder));
        painter->drawRoundedRect(rect, kRadiusPx, kRadiusPx);
    }

    const KindInfo info = kindInfo(row.kind);
    const QRect badge(rect.left() + kPaddingPx, rect.center().y() - kBadgePx / 2, kBadgePx, kBadgePx);
    QColor badgeFill(Common::Colors::kAccent);
    badgeFill.setAlpha(40);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeFill);
    painter->drawRoundedRect(badge, kRadiusPx, kRadiusPx);
    QFont badgeFont = option.font;
    badgeFont.setBold(true);
    badgeFont.setPixelSize(12);
    painter->setFont(badgeFont);
    painter->setPen(accent);
    painter->drawText(badge, Qt::AlignCenter, info.mark);

    // Module and date at the right, the kind's name for commands.
    QFont small = option.font;
    small.setPixelSize(11);
    QStringList sideParts;
    for (const QString &part : {row.command >= 0 ? info.label : info.module, ResultsModel::dateText(row)}) {
        if (!part.isEmpty())
            sideParts << part;
    }
    const QString side = sideParts.join(QStringLiteral(" · "));
    const QFontMetrics smallMetrics(small);
    const int sideWidth = std::min(smallMetrics.horizontalAdvance(side), rect.width() / 3);
    const QRect sideRect(rect.right() - kPaddingPx - sideWidth, rect.top(), sideWidth, rect.height());
    painter->setFont(small);
    painter->setPen(muted);
    painter->drawText(sideRect, Qt::AlignRight | Qt::AlignVCenter,
                      smallMetrics.elidedText(side, Qt::ElideLeft, sideWidth));

    const int left = badge.right() + kPaddingPx;
    const int width = sideRect.left() - kPaddingPx - left;
    QFont titleFont = option.font;
    titleFont.setPixelSize(14);
    if (row.snippet.isEmpty() || row.command >= 0) {
        drawMarked(painter, QRect(left, rect.top(), width, rect.height()), row.title, row.titleSpans,
                   titleFont, text, accent);
    } else {
        const int half = rect.height() / 2;
        drawMarked(painter, QRect(left, rect.top() + 4, width, half - 4), row.title, row.titleSpans,
                   titleFont, text, accent);
        QFont snippetFont = option.font;
        snippetFont.setPixelSize(12);
        drawMarked(painter, QRect(left, rect.top() + half, width, half - 4), row.snippet, row.snippetSpans,
                   snippetFont, muted, accent);
    }
    painter->restore();
}

} // namespace Search

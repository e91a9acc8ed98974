/*
 * Paints one project as a grid card or a list row, and supplies the geometry that the list view
 * uses for sizing and hit-testing. In grid mode cardParts places the tile, name, description and
 * footer inside the item's box, and cardHeight derives the item height from those parts and the
 * fonts; sizeHint reports that height. menuButtonRect is used both by paint and by callers that
 * hit-test or place the "⋯" menu, so both use the same arithmetic. The rows set by setDragRows are
 * faded or outlined while painting.
 */
#include "projects/projectdelegate.h"

#include "common/dateformat.h"
#include "common/theme.h"
#include "projects/projectlistmodel.h"

#include <QPainter>
#include <QPainterPath>

namespace Projects {

namespace {

constexpr int kPad = 16;       // px inside a card or row
constexpr int kTile = 40;      // px
constexpr int kMenuSize = 28;  // px
constexpr int kNameGap = 12;   // px between the tile and the name
constexpr int kLineGap = 4;    // px between the name and the description
constexpr int kFooterGap = 10; // px at least above the counts line

QColor tint(const QString &color)
{
    // The project colour with alpha 0x20, as "#rrggbb20".
    QColor c(color);
    c.setAlpha(0x20);
    return c;
}

// Takes the font by value, so the caller's font is untouched; only pixel size and weight change.
QFont withSize(QFont font, int px, int weight = QFont::Normal)
{
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont nameFontOf(const QFont &font)
{
    return withSize(font, 15, QFont::DemiBold);
}

QFont textFontOf(const QFont &font)
{
    return withSize(font, 13);
}

QFont smallFontOf(const QFont &font)
{
    return withSize(font, 12);
}

} // namespace

// The tile, name and description stack down from the top padding, and the footer is pinned to the
// bottom. QRect::bottom() is top + height − 1, hence the +1 terms. Example with a box at top 0:
// the tile spans 16..55, and the name starts at 56 + 12 = 68.
ProjectDelegate::CardParts ProjectDelegate::cardParts(const QRect &box, const QFont &font)
{
    const int nameHeight = QFontMetrics(nameFontOf(font)).height();
    const int textHeight = QFontMetrics(textFontOf(font)).height();
    const int footerHeight = QFontMetrics(smallFontOf(font)).height();
    const int left = box.left() + kPad;
    const int width = box.width() - 2 * kPad;
    CardParts parts;
    parts.tile = QRect(left, box.top() + kPad, kTile, kTile);
    parts.name = QRect(left, parts.tile.bottom() + 1 + kNameGap, width, nameHeight);
    parts.description = QRect(left, parts.name.bottom() + 1 + kLineGap, width, textHeight);
    // Anchored to the box bottom, so a taller box widens the space above the footer instead of
    // moving it.
    parts.footer = QRect(left, box.bottom() + 1 - kPad - footerHeight, width, footerHeight);
    return parts;
}

int ProjectDelegate::cardHeight(const QFont &font)
{
    // A zero-height box at the origin is enough because only the top-anchored parts are read.
    // Example with font heights 20/17/16: the description spans 92..108, content = 109 + 10 + 16 +
    // 16 = 151, and the result is max(150, 151) + 16 = 167.
    const CardParts parts = cardParts(QRect(0, 0, kCardMinWidth, 0), font);
    const int content = parts.description.bottom() + 1 + kFooterGap + parts.footer.height() + kPad;
    return qMax(kCardHeight, content) + kGap;
}

QSize ProjectDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Grid items report the minimum card width; the height follows the font through cardHeight.
    if (m_grid)
        return QSize(kCardMinWidth, cardHeight(option.font));
    // Rows span the view's width, or 600 px while the rect has no width yet.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 600, kRowHeight);
}

QRect ProjectDelegate::menuButtonRect(const QRect &itemRect) const
{
    // The same trimming as the box in paint: in grid mode the gap goes on the right and bottom,
    // and a list row loses 8 px at the bottom only.
    const QRect inner = itemRect.adjusted(0, 0, m_grid ? -kGap : 0, m_grid ? -kGap : -8);
    // Grid: near the card's top-right corner, shifted 8 px right and 4 px up from the padded
    // corner. List: vertically centred, 4 px into the right padding.
    if (m_grid)
        return QRect(inner.right() - kPad - kMenuSize + 8, inner.top() + kPad - 4, kMenuSize, kMenuSize);
    return QRect(inner.right() - kPad - kMenuSize + 4, inner.center().y() - kMenuSize / 2, kMenuSize,
                 kMenuSize);
}

void ProjectDelegate::paintTile(QPainter &painter, const QRect &tile, const Project &project) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint(project.color));
    painter.drawRoundedRect(tile, 10, 10);
    // The same folder symbol for every project.
    const QColor ink(project.color);
    painter.setPen(QPen(ink, 1.8));
    painter.setBrush(Qt::NoBrush);
    // Insets the symbol 25% on each side, 33% from the top and 28% from the bottom of the tile.
    const QRectF body = QRectF(tile).adjusted(tile.width() * 0.25, tile.height() * 0.33, -tile.width() * 0.25,
                                              -tile.height() * 0.28);
    QPainterPath folder;
    // Traces the outline: up the left side, along the tab to 38% of the width, down a slant to 20%
    // of the height at the middle, across to the right, down, and closed.
    folder.moveTo(body.left(), body.bottom());
    folder.lineTo(body.left(), body.top());
    folder.lineTo(body.left() + body.width() * 0.38, body.top());
    folder.lineTo(body.left() + body.width() * 0.5, body.top() + body.height() * 0.2);
    folder.lineTo(body.right(), body.top() + body.height() * 0.2);
    folder.lineTo(body.right(), body.bottom());
    folder.closeSubpath();
    painter.drawPath(folder);
}

void ProjectDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const Project project = index.data(ProjectListModel::ProjectRole).value<Project>();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // A selected item is treated like a focused one, both for the border and for showing the menu
    // glyph.
    const bool focused = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Selected);
    // The gap is part of each item's size (cardHeight adds kGap), so trimming it keeps
    // neighbouring cards and rows apart.
    const QRect box = option.rect.adjusted(0, 0, m_grid ? -kGap : 0, m_grid ? -kGap : -8);

    // save/restore keep the opacity, pen, brush and font changes from reaching the next item.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.row() == m_dragged)
        painter->setOpacity(0.4);

    // Border priority: the drop target gets the accent colour at 2 px, otherwise a focused item
    // gets the lighter border, otherwise the normal one.
    painter->setPen(QPen(index.row() == m_target ? QColor(Common::Colors::kAccent)
                         : focused               ? QColor(QStringLiteral("#334155"))
                                                 : QColor(Common::Colors::kBorder),
                         index.row() == m_target ? 2 : 1));
    painter->setBrush(hovered ? QColor(QStringLiteral("#131c31")) : QColor(Common::Colors::kSurface));
    // The half-pixel inset keeps the antialiased stroke inside the box.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const QFont nameFont = nameFontOf(option.font);
    const QFont textFont = textFontOf(option.font);
    const QFont smallFont = smallFontOf(option.font);
    const QColor muted(Common::Colors::kMuted);
    const QString created =
        Common::DateFormat::monthDay(Common::DateFormat::parseTimestamp(project.createdAt).date());
    // Given option.rect rather than box, because menuButtonRect applies the same trimming itself.
    const QRect menu = menuButtonRect(option.rect);

    if (m_grid) {
        const CardParts parts = cardParts(box, option.font);
        paintTile(*painter, parts.tile, project);
        painter->setFont(nameFont);
        painter->setPen(QColor(Common::Colors::kText));
        painter->drawText(
            parts.name, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(project.name, Qt::ElideRight, parts.name.width()));
        // Drawn only when the flag is set and the text is non-empty; simplified() folds newlines
        // so the text fits on one elided line.
        if (project.hasDescription && !project.description.isEmpty()) {
            painter->setFont(textFont);
            painter->setPen(muted);
            painter->drawText(parts.description, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(textFont).elidedText(project.description.simplified(),
                                                                Qt::ElideRight, parts.description.width()));
        }
        painter->setFont(smallFont);
        painter->setPen(muted);
        const QRect footerRect = parts.footer;
        painter->drawText(footerRect, Qt::AlignLeft | Qt::AlignVCenter,
                          taskCountText(project.todoCount) + QStringLiteral("   ") +
                              tr("%1 done").arg(project.completedCount));
        painter->drawText(footerRect, Qt::AlignRight | Qt::AlignVCenter, created);
    } else {
        // The list tile is 36 px, centred vertically (18 is half of it).
        const QRect tile(box.left() + kPad, box.center().y() - 18, 36, 36);
        paintTile(*painter, tile, project);
        const int textLeft = tile.right() + 14;
        const QFontMetrics smallMetrics(smallFont);
        const QString counts =
            QStringLiteral("☐ %1    ✓ %2").arg(project.todoCount).arg(project.completedCount);
        const int countsWidth = smallMetrics.horizontalAdvance(counts);
        // The width is reserved from the sample "Mmm 00", so the date column lines up across rows
        // whatever the actual date.
        const int dateWidth = smallMetrics.horizontalAdvance(QStringLiteral("Mmm 00"));
        const int right = menu.left() - 12;
        // The name gets the space from textLeft to 12 px before the menu, less the counts, the
        // date and 48 px of gaps, and never less than 40. Example: right 888, counts 80, date 45,
        // textLeft 65 → 650 px.
        const int textWidth = qMax(40, right - countsWidth - dateWidth - 48 - textLeft);
        const bool description = project.hasDescription && !project.description.isEmpty();
        const QFontMetrics nameMetrics(nameFont);
        // With a description the name sits just above the centre line and the description starts 2
        // px below it; without one the name is centred.
        const int nameTop = description ? box.center().y() - nameMetrics.height() + 1
                                        : box.center().y() - nameMetrics.height() / 2;
        painter->setFont(nameFont);
        painter->setPen(QColor(Common::Colors::kText));
        painter->drawText(QRect(textLeft, nameTop, textWidth, nameMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(project.name, Qt::ElideRight, textWidth));
        if (description) {
            const QFontMetrics textMetrics(textFont);
            painter->setFont(textFont);
            painter->setPen(muted);
            painter->drawText(
                QRect(textLeft, box.center().y() + 2, textWidth, textMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                textMetrics.elidedText(project.description.simplified(), Qt::ElideRight, textWidth));
        }
        painter->setFont(smallFont);
        painter->setPen(muted);
        // The counts end 24 px before the date column.
        const QRect countsRect(right - dateWidth - 24 - countsWidth, box.top(), countsWidth, box.height());
        painter->drawText(countsRect, Qt::AlignRight | Qt::AlignVCenter, counts);
        painter->drawText(QRect(right - dateWidth, box.top(), dateWidth, box.height()),
                          Qt::AlignRight | Qt::AlignVCenter, created);
    }

    // List rows always show the glyph; cards only show it on hover or focus.
    if (!m_grid || hovered || focused) {
        painter->setFont(withSize(option.font, 16, QFont::Bold));
        painter->setPen(muted);
        painter->drawText(menu, Qt::AlignCenter, QStringLiteral("⋯"));
    }
    painter->restore();
}

} // namespace Projects

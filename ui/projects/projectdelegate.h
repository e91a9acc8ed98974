#pragma once

#include <QStyledItemDelegate>

namespace Projects {

struct Project;

// Paints a project as a card (grid) or a row (list): a tile tinted with the
// project colour, the name, one line of description, the counts and the
// creation date, and the "⋯" menu button (cards show it on hover).
class ProjectDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ProjectDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    void setGrid(bool grid) { m_grid = grid; }
    bool isGrid() const { return m_grid; }
    // The row being dragged is drawn faded; the drop target outlined.
    void setDragRows(int dragged, int target)
    {
        m_dragged = dragged;
        m_target = target;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the "⋯" button of an item drawn in `itemRect` sits.
    QRect menuButtonRect(const QRect &itemRect) const;

    // Where a grid card's parts are drawn inside its box (the item less the
    // gap). With a box of cardHeight() less the gap they never overlap.
    struct CardParts
    {
        QRect tile;
        QRect name;
        QRect description;
        QRect footer;
    };
    static CardParts cardParts(const QRect &box, const QFont &font);
    // A grid item's height with `font`: the parts, the padding and the gap.
    static int cardHeight(const QFont &font);

    static constexpr int kRowHeight = 68;     // px
    static constexpr int kCardHeight = 150;   // px, at least
    static constexpr int kCardMinWidth = 260; // px
    static constexpr int kGap = 16;           // px between cards and rows

private:
    void paintTile(QPainter &painter, const QRect &tile, const Project &project) const;

    bool m_grid = false;
    int m_dragged = -1;
    int m_target = -1;
};

} // namespace Projects

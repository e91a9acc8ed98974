/*
 * A QListView that shows project rows or cards and sizes itself to its content, so the surrounding
 * page does the scrolling. It handles the mouse itself: a press records the row and position,
 * movement past the threshold turns it into a drag that the delegate draws, and the release emits
 * reorderRequested, menuRequested or openRequested. relayout recomputes the grid cell and the
 * fixed height after model resets, resizes and mode changes. The view only emits requests; it
 * never changes the model.
 */
#include "projects/projectlistview.h"

#include "projects/projectdelegate.h"
#include "projects/projectlistmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace Projects {

ProjectListView::ProjectListView(ProjectListModel *model, QWidget *parent)
    : QListView(parent), m_delegate(new ProjectDelegate(this))
{
    setModel(model);
    setItemDelegate(m_delegate);
    setAccessibleName(tr("Projects"));
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // A fixed vertical policy together with setFixedHeight in relayout makes the view exactly as
    // tall as its items.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    // A reset changes the row count, and with it the height.
    connect(model, &QAbstractItemModel::modelReset, this, &ProjectListView::relayout);
    setGrid(false);
}

bool ProjectListView::isGrid() const
{
    return m_delegate->isGrid();
}

void ProjectListView::setGrid(bool grid)
{
    m_delegate->setGrid(grid);
    setViewMode(grid ? QListView::IconMode : QListView::ListMode);
    setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    setWrapping(grid);
    // Set after setViewMode so the mode change cannot leave the built-in item movement or dragging
    // on; reordering goes through the mouse handlers instead.
    setMovement(QListView::Static);
    setDragEnabled(false);
    relayout();
}

void ProjectListView::relayout()
{
    // qMax keeps the width at least 1 before the viewport has a size.
    const int width = qMax(1, viewport()->width());
    const int count = model() ? model()->rowCount() : 0;
    int height = 0;
    if (isGrid()) {
        const int step = ProjectDelegate::kCardMinWidth + ProjectDelegate::kGap;
        // Counts how many cards fit, allowing one gap beyond the width for the last card. Example:
        // width 1100 → 1116 / 276 = 4 per row, so cells are 275 px wide.
        const int perRow = qMax(1, (width + ProjectDelegate::kGap) / step);
        const int cellWidth = width / perRow;
        // The card height includes the gap below it.
        const int cardHeight = ProjectDelegate::cardHeight(font());
        setGridSize(QSize(cellWidth, cardHeight));
        // The number of rows is rounded up: 5 projects at 4 per row give 2 rows.
        height = ((count + perRow - 1) / perRow) * cardHeight;
    } else {
        setGridSize(QSize());
        // Each list row counts as kRowHeight plus 8 px, so 3 rows take 228 px.
        height = count * (ProjectDelegate::kRowHeight + 8);
    }
    setFixedHeight(height + 2);
    // Lays the items out now with the new grid size, rather than waiting for a deferred layout.
    doItemsLayout();
    viewport()->update();
}

void ProjectListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    relayout();
}

void ProjectListView::wheelEvent(QWheelEvent *event)
{
    // The page scrolls, not this list.
    event->ignore();
}

void ProjectListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on an item can become a drag or a click; any press on an item still makes
    // it current.
    m_pressRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    // Accepted without calling the base class, so QListView's own press handling (selection
    // changes, drag start) never runs.
    event->accept();
}

void ProjectListView::mouseMoveEvent(QMouseEvent *event)
{
    // Without a left press on an item, the default handling runs, such as hover tracking.
    if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Movement under 8 px (Manhattan distance) is ignored, so a slightly shaky click still counts
    // as a click.
    if (!m_dragging && (pos - m_pressPos).manhattanLength() < kDragThresholdPx)
        return;
    if (!m_dragging) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    const QModelIndex over = indexAt(pos);
    // -1 over empty space, so no item is outlined.
    m_targetRow = over.isValid() ? over.row() : -1;
    m_delegate->setDragRows(m_pressRow, m_targetRow);
    viewport()->update();
}

void ProjectListView::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied before endDrag clears the state.
    const int pressed = m_pressRow;
    const bool dragged = m_dragging;
    const QPoint pos = event->position().toPoint();
    endDrag();
    if (pressed < 0 || event->button() != Qt::LeftButton)
        return;
    const QModelIndex over = indexAt(pos);
    if (dragged) {
        // A drop on the dragged item itself or on empty space emits nothing.
        if (over.isValid() && over.row() != pressed)
            Q_EMIT reorderRequested(pressed, over.row());
        return;
    }
    // A click counts only if it is released over the same item it was pressed on.
    if (!over.isValid() || over.row() != pressed)
        return;
    // The menu is placed at the bottom-left of the "⋯" button, in global coordinates.
    if (m_delegate->menuButtonRect(visualRect(over)).contains(pos))
        Q_EMIT menuRequested(
            pressed, viewport()->mapToGlobal(m_delegate->menuButtonRect(visualRect(over)).bottomLeft()));
    else
        Q_EMIT openRequested(pressed);
}

void ProjectListView::endDrag()
{
    m_pressRow = -1;
    m_targetRow = -1;
    m_dragging = false;
    m_delegate->setDragRows(-1, -1);
    unsetCursor();
    viewport()->update();
}

void ProjectListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Shift+F10 works as an alternative to the menu key.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier);
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT openRequested(current.row());
        return;
    }
    if (current.isValid() && menuKey) {
        const QRect menu = m_delegate->menuButtonRect(visualRect(current));
        Q_EMIT menuRequested(current.row(), viewport()->mapToGlobal(menu.bottomLeft()));
        return;
    }
    // Escape clears m_pressRow, so the later release returns early and emits nothing.
    if (event->key() == Qt::Key_Escape && m_dragging) {
        endDrag();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace Projects

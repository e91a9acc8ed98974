#pragma once

#include "spreadsheets/celleditordelegate.h"
#include "spreadsheets/referencehighlights.h"
#include "spreadsheets/sheetmodel.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

namespace Spreadsheets {

// The cell grid: a table view (only the visible rows are painted) with the
// spreadsheet selection (an anchor, the current index, and a selection end)
// and keys: Enter/F2 edit, Tab moves right, Delete empties, clipboard,
// undo/redo and bold/italic shortcuts. Typing a character starts an edit
// that replaces the cell's text. Draws the anchor outline, the selection's
// outer edge and the references of the formula being looked at.
class SheetGridView final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 100; // pixels
    static constexpr int kRowHeight = 28;
    static constexpr int kMinColumnWidth = 40;
    static constexpr int kMinRowHeight = 20;
    static constexpr int kFrameMs = 16; // one displayed frame at 60 Hz

    explicit SheetGridView(SheetModel *model, QWidget *parent = nullptr);
    using QTableView::edit;

    // The selection rectangle between the anchor and the selection end.
    CellRange selectedRange() const;
    // Sets the anchor and collapses the selection to it (or moves only the
    // selection end); both clamped to the grid, the anchor kept in view.
    void selectCell(int row, int col);
    void extendSelection(int row, int col);
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    // The formula whose references are outlined ("" for none).
    void setHighlightedFormula(const QString &formula);
    const QList<ReferenceHighlight> &highlights() const { return m_highlights; }
    // The mode of the open cell editor.
    EditMode editMode() const { return m_delegate->mode(); }
    CellEditorDelegate &delegate() { return *m_delegate; }

Q_SIGNALS:
    void formatShortcut(const QString &flag); // "bold" / "italic"
    // The selection (anchor or end) changed.
    void selectionMoved();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveAnchorBy(int rowStep, int colStep);
    void applySelection();
    QModelIndex cellAt(const QPoint &pos) const;
    void paintHighlights(QPainter &painter, int firstRow, int lastRow);
    QRect rangeRect(const CellRange &range) const;

    SheetModel *m_model;
    CellEditorDelegate *m_delegate;
    int m_endRow = 0;
    int m_endCol = 0;
    bool m_applying = false;
    bool m_dragging = false;
    QPoint m_pendingDrag{-1, -1}; // (col, row) to move the end to on the next frame
    QPoint m_anchorBeforeReset;   // (col, row)
    QTimer m_dragFrame;
    QElapsedTimer m_lastKeyMove;
    QList<ReferenceHighlight> m_highlights;
};

} // namespace Spreadsheets

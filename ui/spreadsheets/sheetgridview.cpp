#include "spreadsheets/sheetgridview.h"

#include "common/theme.h"
#include "spreadsheets/sheetgridaccessible.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace Spreadsheets {

namespace {

constexpr int kHighlightFillAlpha = 0x12;

} // namespace

SheetGridView::SheetGridView(SheetModel *model, QWidget *parent)
    : QTableView(parent), m_model(model), m_delegate(new CellEditorDelegate(this))
{
    installSheetGridAccessibility();
    setModel(model);
    setItemDelegate(m_delegate);
    setAccessibleName(QStringLiteral("Cells"));
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kMinRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setHighlightSections(true);
    verticalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setStyleSheet(
        QStringLiteral("QTableView { gridline-color: %1; }").arg(QLatin1String(Common::Colors::kBorder)));

    m_dragFrame.setSingleShot(true);
    m_dragFrame.setInterval(kFrameMs);
    connect(&m_dragFrame, &QTimer::timeout, this, [this] {
        if (m_pendingDrag.x() >= 0)
            extendSelection(m_pendingDrag.y(), m_pendingDrag.x());
        m_pendingDrag = {-1, -1};
    });
    // A move of the current index from elsewhere (a sheet switch, Home, Page
    // Down) collapses the selection to it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_applying || !current.isValid())
            return;
        m_endRow = current.row();
        m_endCol = current.column();
        applySelection();
    });
    // Undo and redo reload the model: the selection stays where it was.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_anchorBeforeReset = {currentIndex().column(), currentIndex().row()};
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        const int endRow = m_endRow;
        const int endCol = m_endCol;
        selectCell(m_anchorBeforeReset.y(), m_anchorBeforeReset.x());
        extendSelection(endRow, endCol);
    });
    connect(m_delegate, &CellEditorDelegate::moveRequested, this, &SheetGridView::moveAnchorBy);
    connect(m_delegate, &CellEditorDelegate::pasteRequested, this, &SheetGridView::pasteClipboard);
    connect(m_delegate, &CellEditorDelegate::undoRequested, m_model, &SheetModel::undo);
    connect(m_delegate, &CellEditorDelegate::redoRequested, m_model, &SheetModel::redo);
    selectCell(0, 0);
}

CellRange SheetGridView::selectedRange() const
{
    const QModelIndex anchor = currentIndex();
    return CellRange::between(anchor.row(), anchor.column(), m_endRow, m_endCol);
}

void SheetGridView::applySelection()
{
    const CellRange range = selectedRange();
    m_applying = true;
    selectionModel()->select(
        QItemSelection(m_model->index(range.top, range.left), m_model->index(range.bottom, range.right)),
        QItemSelectionModel::ClearAndSelect);
    m_applying = false;
    viewport()->update();
    Q_EMIT selectionMoved();
}

void SheetGridView::selectCell(int row, int col)
{
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    col = std::clamp(col, 0, m_model->columnCount() - 1);
    const QModelIndex target = m_model->index(row, col);
    m_applying = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    m_applying = false;
    m_endRow = row;
    m_endCol = col;
    applySelection();
    scrollTo(target);
}

void SheetGridView::extendSelection(int row, int col)
{
    m_endRow = std::clamp(row, 0, m_model->rowCount() - 1);
    m_endCol = std::clamp(col, 0, m_model->columnCount() - 1);
    applySelection();
}

void SheetGridView::moveAnchorBy(int rowStep, int colStep)
{
    const QModelIndex anchor = currentIndex();
    selectCell(anchor.row() + rowStep, anchor.column() + colStep);
}

void SheetGridView::copySelection()
{
    QApplication::clipboard()->setText(m_model->copyText(selectedRange()));
}

void SheetGridView::cutSelection()
{
    copySelection();
    m_model->clearTexts(selectedRange());
}

void SheetGridView::pasteClipboard()
{
    const QModelIndex anchor = currentIndex();
    m_model->paste(anchor.row(), anchor.column(), QApplication::clipboard()->text());
}

void SheetGridView::setHighlightedFormula(const QString &formula)
{
    m_highlights = referenceHighlights(formula);
    viewport()->update();
}

// The style fills selected cells with the highlight colour before the
// delegate paints them; the delegate shades them lightly instead.
void SheetGridView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QTableView::initViewItemOption(option);
    option->palette.setColor(QPalette::Highlight, Qt::transparent);
    option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
}

bool SheetGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const EditMode mode = trigger == AnyKeyPressed ? EditMode::Type : EditMode::Cursor;
    m_delegate->setNextMode(mode);
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The view selects the whole text of a new editor; in cursor mode the
    // text cursor starts at the end instead.
    if (QLineEdit *editor = m_delegate->openEditor(); editor && mode == EditMode::Cursor) {
        editor->deselect();
        editor->end(false);
    }
    return true;
}

void SheetGridView::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QModelIndex anchor = currentIndex();
    if (control) {
        switch (event->key()) {
        case Qt::Key_Z:
            shift ? m_model->redo() : m_model->undo();
            return;
        case Qt::Key_Y:
            m_model->redo();
            return;
        case Qt::Key_B:
            Q_EMIT formatShortcut(QStringLiteral("bold"));
            return;
        case Qt::Key_I:
            Q_EMIT formatShortcut(QStringLiteral("italic"));
            return;
        case Qt::Key_C:
            copySelection();
            return;
        case Qt::Key_X:
            cutSelection();
            return;
        case Qt::Key_V:
            pasteClipboard();
            return;
        default:
            // No other shortcut of the grid, and never the start of an edit.
            QTableView::keyPressEvent(event);
            return;
        }
    }
    int rowStep = 0;
    int colStep = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cell editor passes its Enter on after queueing its commit.
        if (state() != EditingState)
            edit(anchor);
        return;
    case Qt::Key_Tab:
        moveAnchorBy(0, 1);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_model->clearTexts(selectedRange());
        return;
    case Qt::Key_Up:
        rowStep = -1;
        break;
    case Qt::Key_Down:
        rowStep = 1;
        break;
    case Qt::Key_Left:
        colStep = -1;
        break;
    case Qt::Key_Right:
        colStep = 1;
        break;
    default: {
        const QString text = event->text();
        if (!text.isEmpty() && text.front().isPrint() && edit(anchor, AnyKeyPressed, event))
            return;
        QTableView::keyPressEvent(event);
        return;
    }
    }
    // A held arrow key moves at most once per displayed frame.
    if (event->isAutoRepeat() && m_lastKeyMove.isValid() && m_lastKeyMove.elapsed() < kFrameMs)
        return;
    m_lastKeyMove.start();
    if (shift)
        extendSelection(m_endRow + rowStep, m_endCol + colStep);
    else
        moveAnchorBy(rowStep, colStep);
}

// Tab belongs to the grid (one column right); Shift+Tab still leaves it.
bool SheetGridView::focusNextPrevChild(bool next)
{
    return next ? false : QTableView::focusNextPrevChild(next);
}

QModelIndex SheetGridView::cellAt(const QPoint &pos) const
{
    int row = rowAt(pos.y());
    int col = columnAt(pos.x());
    if (row < 0)
        row = pos.y() < 0 ? rowAt(0) : m_model->rowCount() - 1;
    if (col < 0)
        col = pos.x() < 0 ? columnAt(0) : m_model->columnCount() - 1;
    return m_model->index(std::max(row, 0), std::max(col, 0));
}

void SheetGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Taking the focus commits an open cell editor first.
    setFocus(Qt::MouseFocusReason);
    if (event->modifiers() & Qt::ShiftModifier) {
        extendSelection(cell.row(), cell.column());
        return;
    }
    selectCell(cell.row(), cell.column());
    m_dragging = true;
}

void SheetGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const QModelIndex cell = cellAt(event->position().toPoint());
    m_pendingDrag = {cell.column(), cell.row()};
    if (!m_dragFrame.isActive())
        m_dragFrame.start();
}

void SheetGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (m_pendingDrag.x() >= 0) {
        m_dragFrame.stop();
        extendSelection(m_pendingDrag.y(), m_pendingDrag.x());
        m_pendingDrag = {-1, -1};
    }
}

void SheetGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell.isValid())
        return;
    selectCell(cell.row(), cell.column());
    edit(cell, DoubleClicked, event);
}

QRect SheetGridView::rangeRect(const CellRange &range) const
{
    return visualRect(m_model->index(range.top, range.left))
        .united(visualRect(m_model->index(range.bottom, range.right)));
}

void SheetGridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const int firstRow = rowAt(0);
    if (firstRow < 0)
        return;
    int lastRow = rowAt(viewport()->height() - 1);
    if (lastRow < 0)
        lastRow = m_model->rowCount() - 1;
    QPainter painter(viewport());
    paintHighlights(painter, firstRow, lastRow);

    const QColor accent(Common::Colors::kAccent);
    const CellRange range = selectedRange();
    if (range.top != range.bottom || range.left != range.right) {
        painter.setPen(QPen(accent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rangeRect(range).adjusted(0, 0, -1, -1));
    }
    painter.setPen(QPen(accent, 2));
    painter.drawRect(visualRect(currentIndex()).adjusted(1, 1, -1, -1));
}

void SheetGridView::paintHighlights(QPainter &painter, int firstRow, int lastRow)
{
    if (m_highlights.isEmpty())
        return;
    int lastCol = columnAt(viewport()->width() - 1);
    if (lastCol < 0)
        lastCol = m_model->columnCount() - 1;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = std::max(columnAt(0), 0); col <= lastCol; ++col) {
            const ReferenceHighlight *highlight = highlightAt(m_highlights, row, col);
            if (!highlight)
                continue;
            const QRect cell = visualRect(m_model->index(row, col)).adjusted(1, 1, -2, -2);
            QColor fill = highlight->color;
            fill.setAlpha(kHighlightFillAlpha);
            painter.fillRect(cell, fill);
            painter.setPen(QPen(highlight->color, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell);
        }
}

void SheetGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    setFocus();
    if (hint == QAbstractItemDelegate::SubmitModelCache) // Enter: one row down
        moveAnchorBy(1, 0);
    else if (hint == QAbstractItemDelegate::EditNextItem) // Tab: one column right
        moveAnchorBy(0, 1);
    else
        Q_EMIT selectionMoved(); // the anchor's text may show again
}

} // namespace Spreadsheets

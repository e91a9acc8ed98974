#include "spreadsheets/sheetgridview.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

namespace Spreadsheets {

SheetGridView::SheetGridView(SheetModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setAccessibleName(QStringLiteral("Cells"));
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kMinRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setHighlightSections(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCurrentIndex(model->index(0, 0));
}

CellRange SheetGridView::selectedRange() const
{
    const QModelIndex anchor = currentIndex();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    CellRange range{anchor.row(), anchor.column(), anchor.row(), anchor.column()};
    for (const QModelIndex &index : selected) {
        range.top = std::min(range.top, index.row());
        range.left = std::min(range.left, index.column());
        range.bottom = std::max(range.bottom, index.row());
        range.right = std::max(range.right, index.column());
    }
    return range;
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

void SheetGridView::moveAnchor(int row, int col)
{
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    col = std::clamp(col, 0, m_model->columnCount() - 1);
    const QModelIndex target = m_model->index(row, col);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

void SheetGridView::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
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
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edit(anchor);
        return;
    case Qt::Key_Tab:
        moveAnchor(anchor.row(), anchor.column() + 1);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_model->clearTexts(selectedRange());
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void SheetGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex anchor = currentIndex();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    setFocus();
    if (hint == QAbstractItemDelegate::SubmitModelCache) // Enter: one row down
        moveAnchor(anchor.row() + 1, anchor.column());
    else if (hint == QAbstractItemDelegate::EditNextItem) // Tab: one column right
        moveAnchor(anchor.row(), anchor.column() + 1);
}

} // namespace Spreadsheets

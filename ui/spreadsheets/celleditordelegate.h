#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace Spreadsheets {

// How a cell edit began: typing a character ("type": arrow keys commit and
// move) or Enter, F2 or a double click ("cursor": arrow keys move the text
// cursor).
enum class EditMode { Type, Cursor };

// The grid's cells: painted with a light shade when selected (the anchor,
// outlined by the view, stays unshaded), and edited in a line edit with the
// spreadsheet keys. Enter, Tab, Escape and leaving the editor are handled by
// the base class; this adds the arrow keys of type mode, F2 (type →
// cursor), paste into the grid and undo/redo, which close the edit first.
class CellEditorDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The mode of the next editor the view opens.
    void setNextMode(EditMode mode) { m_nextMode = mode; }
    EditMode mode() const { return m_mode; }
    QLineEdit *openEditor() const { return m_editor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

Q_SIGNALS:
    // After the edit was committed and closed: move the anchor by one cell.
    void moveRequested(int rowStep, int colStep);
    // After the edit was committed and closed: paste the clipboard into the grid.
    void pasteRequested();
    // After the edit was cancelled.
    void undoRequested();
    void redoRequested();
    // The editor's text as the user changes it.
    void bufferChanged(const QString &text);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void commitAndClose(QWidget *editor);

    EditMode m_nextMode = EditMode::Cursor;
    mutable EditMode m_mode = EditMode::Cursor;
    mutable QPointer<QLineEdit> m_editor;
};

} // namespace Spreadsheets

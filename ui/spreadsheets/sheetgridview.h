#pragma once

#include "spreadsheets/sheetmodel.h"

#include <QTableView>

namespace Spreadsheets {

// The cell grid: a table view (only the visible rows are painted) with the
// spreadsheet keys: Enter/F2 edit, Tab moves right, Delete empties,
// clipboard, undo/redo and bold/italic shortcuts. Typing a character
// starts an edit that replaces the cell's text.
class SheetGridView final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 100; // pixels
    static constexpr int kRowHeight = 28;
    static constexpr int kMinColumnWidth = 40;
    static constexpr int kMinRowHeight = 20;

    explicit SheetGridView(SheetModel *model, QWidget *parent = nullptr);

    // The selection rectangle (the anchor cell alone when nothing else is selected).
    CellRange selectedRange() const;
    void copySelection();
    void cutSelection();
    void pasteClipboard();

Q_SIGNALS:
    void formatShortcut(const QString &flag); // "bold" / "italic"

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveAnchor(int row, int col);
    SheetModel *m_model;
};

} // namespace Spreadsheets

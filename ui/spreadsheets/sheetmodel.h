#pragma once

#include "spreadsheets/gridstate.h"

#include "formula/sheetcalculator.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>
#include <optional>

namespace Spreadsheets {

// A rectangle of cells, inclusive on both ends.
struct CellRange
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    static CellRange between(int row1, int col1, int row2, int col2);
};

// One sheet's cells for the grid: entered texts, computed values (kept up
// to date by the incremental calculator, so an edit repaints only the cells
// whose values changed), formats and the undo history.
class SheetModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kUndoLimit = 50;
    static constexpr int kMaxAddedRows = 100000;
    enum Role { RawRole = Qt::UserRole + 1, FormatRole };

    explicit SheetModel(QObject *parent = nullptr);

    // A sheet read from storage: values start as their texts and are computed.
    void loadStored(const GridState &grid);
    // A sheet prepared elsewhere (a pool thread): its calculator and formats.
    void load(Formula::SheetCalculator calculator, QVector<CellFormat> formats);
    // Entered texts, carried values and formats (what a save or the cache needs).
    GridState gridState() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const QString &raw(int row, int col) const;
    const QString &value(int row, int col) const;
    const CellFormat &format(int row, int col) const;

    // Each a single undo step.
    void setRaw(int row, int col, const QString &raw);
    void clearTexts(const CellRange &range);
    void formatCells(const CellRange &range, const std::function<CellFormat(CellFormat)> &change);
    // Tab-separated rows written from (row, col); rows past the end are added first.
    void paste(int row, int col, const QString &text);
    // Computed values, tabs between cells, line feeds between rows.
    QString copyText(const CellRange &range) const;

    // While the formula bar edits a cell, the cell shows the bar's text as it is.
    void setEditPreview(int row, int col, const QString &text);
    void clearEditPreview();

    // Adds `count` empty rows (not an undo step); false when count is 0 or above 100000.
    bool addRows(int count);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    void undo();
    void redo();
    void clearHistory();

Q_SIGNALS:
    // The cells' texts or formats changed (not on a load): save later.
    void cellsEdited();
    void historyChanged();

private:
    // What an undo step puts back: the texts and formats of the cells the
    // change touched (by flat index), and the row count before it. Taking
    // back a step therefore gives exactly the grid as it was, without a copy
    // of the whole sheet per change (a copy made every edit of a
    // 100,000-cell sheet detach and copy all of its cells: 20 ms).
    struct CellBefore
    {
        int index;
        QString raw;
        CellFormat format;
    };
    struct UndoStep
    {
        int rowCount = 0;
        QVector<CellBefore> cells;
    };

    UndoStep capture(const QVector<int> &indexes) const;
    void pushUndo(UndoStep step);
    // Puts the step's cells back and recalculates from the texts; returns
    // the step that takes this back again.
    UndoStep restore(const UndoStep &step);
    void applyEdits(const QList<Formula::SheetCalculator::Edit> &edits);
    void notifyCells(const QList<Formula::CellPos> &cells);
    void notifyRange(const CellRange &range);

    Formula::SheetCalculator m_calculator;
    QVector<CellFormat> m_formats;
    QList<UndoStep> m_undo;
    QList<UndoStep> m_redo;
    std::optional<Formula::CellPos> m_previewCell;
    QString m_previewText;
};

} // namespace Spreadsheets

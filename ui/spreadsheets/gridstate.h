#pragma once

#include "spreadsheets/cellformat.h"

#include "formula/sheet.h"

#include <QJsonArray>
#include <QVector>

namespace Spreadsheets {

inline constexpr int kDefaultRowCount = 1000;

// What a sheet holds in the editor: entered texts (with their computed
// values) and one format per cell (empty: none). Both vectors share their
// data on copy, so an undo snapshot costs nothing until the next change.
struct GridState
{
    Formula::Sheet cells;
    QVector<CellFormat> formats;

    int rowCount() const { return cells.rowCount(); }
    const CellFormat &format(int row, int col) const { return formats[Formula::Sheet::indexOf(row, col)]; }
    void setRowCount(int rowCount);
};

// The stored `data` form: rows of 26 entries, a string for the entered text
// or {raw, fmt} for a formatted cell. Reading gives at least 1000 rows; each
// value starts as its text (the caller recalculates).
GridState readStoredData(const QJsonArray &data);
QJsonArray storedData(const GridState &grid);
// The same as JSON text, as the `data` column holds it.
QString storedDataText(const GridState &grid);

// A grid with `cells` as they are (values kept) and no formats.
GridState gridOf(Formula::Sheet cells);

} // namespace Spreadsheets

#pragma once

#include "formula/sheet.h"
#include "workbookio/workbookerror.h"

#include <QJsonArray>
#include <QList>
#include <QString>

namespace WorkbookIo {

// An imported sheet is a grid of this many rows by 26 columns (A1:Z1000);
// cells outside it are dropped.
inline constexpr int ImportRowCount = 1000;
// More sheets than this are refused: each imported sheet is a full grid.
inline constexpr int MaxImportedSheets = 256;

struct ImportedSheet
{
    QString name;
    // ImportRowCount rows. A formula cell has "=" and the formula text as
    // raw and the value the file stored for it as value (its starting value
    // until a recalculation); any other cell has its value text as both.
    Formula::Sheet cells;
};

struct ImportedWorkbook
{
    QList<ImportedSheet> sheets; // in tab order; never empty
    // Cells of the kept grid left empty because the file's value for them
    // could not be read.
    int unreadableCells = 0;
};

// Reads an XLSX, XLS or CSV file whole. Throws Error on bad input (nothing
// is returned then, so the caller changes nothing) and Cancelled when the
// progress callback asks to stop. Safe to run on any thread.
ImportedWorkbook readWorkbook(const QString &path, const ProgressCallback &progress = {});

// The stored form of a sheet's cells: one JSON array of 26 strings (the
// entered texts) per row, every row included.
QJsonArray storedData(const Formula::Sheet &sheet);

} // namespace WorkbookIo

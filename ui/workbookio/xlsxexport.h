#pragma once

#include "formula/sheet.h"
#include "workbookio/workbookerror.h"

#include <QList>
#include <QString>

namespace WorkbookIo {

struct ExportSheet
{
    QString name;
    // Entered texts with the values formula cells carry (their starting
    // values); the export recalculates the sheet from there.
    Formula::Sheet cells;
};

// Writes the sheets in order to an XLSX file at path: each sheet recalculated
// with the formula engine, formulas with their text and cached result, loose
// numbers as numbers, other text as text (see exportCell), and the used range
// as usedRange gives it. Sheet names are checked first (checkSheetNames):
// a refused name, like any other failure, throws Error and leaves no file
// (an existing file at path stays as it was until the new one is complete).
// Throws Cancelled when the progress callback asks to stop. Safe to run on
// any thread.
void writeXlsx(const QString &path, const QList<ExportSheet> &sheets, const ProgressCallback &progress = {});

} // namespace WorkbookIo

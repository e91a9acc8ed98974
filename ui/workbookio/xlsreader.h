#pragma once

#include "workbookio/cellsink.h"

#include <QString>

namespace WorkbookIo {

// Reads an Excel 97-2003 or Excel 5/95 (.xls) file: worksheets in tab order
// with their names and the cells' stored values (numbers, texts, booleans,
// error values). Formulas arrive as the values they last computed; dates
// and times as the day numbers the file holds. Throws Error when the file
// is not a sound workbook.
void readXls(const QString &path, CellSink &sink, const ReadOptions &options = {});

} // namespace WorkbookIo

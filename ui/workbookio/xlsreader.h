#pragma once

#include "workbookio/cellsink.h"

#include <QString>

namespace WorkbookIo {

// Reads an Excel 97–2003 (.xls) file with FreeXL: worksheets in tab order
// with their names and the cells' stored values. FreeXL gives the values that
// formulas last computed, not their texts, so every cell arrives as a plain
// value; dates and times arrive as day numbers (1900 date system). Throws
// Error when the file is not a sound workbook.
void readXls(const QString &path, CellSink &sink, const ReadOptions &options = {});

} // namespace WorkbookIo

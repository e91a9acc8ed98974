#pragma once

#include "workbookio/cellsink.h"

#include <QString>

namespace WorkbookIo {

// Reads an XLSX file (Office Open XML workbook): worksheets in tab order with
// their names, and their cells with formula texts and stored values (shared,
// inline and formula strings, numbers, booleans, error values; shared
// formulas are expanded for each cell). Chart and dialog sheets are left out.
// Throws Error when the file is not a sound workbook.
void readXlsx(const QString &path, CellSink &sink, const ReadOptions &options = {});

// Turns the _xHHHH_ escapes of workbook strings back into their characters.
QString decodeXmlStringEscapes(const QString &text);

} // namespace WorkbookIo

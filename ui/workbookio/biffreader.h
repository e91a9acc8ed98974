#pragma once

#include "workbookio/cellsink.h"

#include <QByteArray>

namespace WorkbookIo {

// Reads the cells of an Excel 97-2003 (BIFF8) or Excel 5/95 (BIFF5)
// workbook stream: the worksheets in tab order, their numbers, texts,
// booleans and error values, and the stored results of formulas (the
// formulas themselves are not carried over). Throws Error on a damaged
// stream, never reading outside it.
void readBiff(const QByteArray &stream, CellSink &sink, const ReadOptions &options);

} // namespace WorkbookIo

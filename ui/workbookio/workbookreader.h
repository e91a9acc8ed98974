#pragma once

#include "workbookio/cellsink.h"

#include <QString>

namespace WorkbookIo {

enum class FileFormat { Xlsx, Xls, Csv };

// The format of a file, told by its first bytes (zip archive or compound
// document), else by its name ending in .csv or .txt. Throws Error for a file
// that cannot be opened or is none of these.
FileFormat detectFormat(const QString &path);

// Reads any supported workbook file into the sink. Throws Error on bad
// input and Cancelled when the progress callback asks to stop.
void readCells(const QString &path, CellSink &sink, const ReadOptions &options = {});

} // namespace WorkbookIo

#pragma once

#include "workbookio/cellsink.h"

#include <QByteArray>
#include <QString>

namespace WorkbookIo {

// Comma-separated values as RFC 4180 writes them: fields in double quotes
// may hold separators, line breaks and doubled quotes; records end at CRLF,
// LF or CR. The separator is a comma, or a semicolon when the first record
// has more semicolons than commas outside quotes. Text is UTF-8 (with or
// without a byte order mark), or Latin-1 when it is not valid UTF-8 (with
// the bytes 0x80-0x9F read as Windows-1252, so that € from Windows survives).
// Every field is a text cell, exactly as written; a line with no text
// gives an empty row.
void readCsv(const QString &path, CellSink &sink, const ReadOptions &options = {});
void readCsvBytes(const QByteArray &bytes, CellSink &sink, const ReadOptions &options = {});

// The name the one sheet of a CSV file gets.
QString csvSheetName();

} // namespace WorkbookIo

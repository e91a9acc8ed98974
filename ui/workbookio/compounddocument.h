#pragma once

#include <QByteArray>
#include <QString>

namespace WorkbookIo {

// The workbook stream ("Workbook", or "Book" as Excel 5/95 and some
// generators name it) of an Excel 97-2003 file, read whole through libgsf's
// compound document reader. Throws Error when the file is no compound
// document, has no workbook stream, or exceeds byteLimit.
QByteArray readWorkbookStream(const QString &path, qint64 byteLimit);

} // namespace WorkbookIo

#include "workbookio/workbookreader.h"

#include "workbookio/csvreader.h"
#include "workbookio/xlsreader.h"
#include "workbookio/xlsxreader.h"

#include <QFile>
#include <QFileInfo>

namespace WorkbookIo {

FileFormat detectFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("the file cannot be opened (%1)").arg(file.errorString()));
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return FileFormat::Xlsx;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FileFormat::Xls;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv" || suffix == u"txt")
        return FileFormat::Csv;
    if (suffix == u"xlsx")
        throw Error(QStringLiteral("the file is not a readable XLSX file (it is not a zip archive)"));
    if (suffix == u"xls")
        throw Error(
            QStringLiteral("the file is not a readable XLS file (it is not an Excel 97-2003 workbook)"));
    throw Error(QStringLiteral("the file is not an XLSX, XLS or CSV file"));
}

void readCells(const QString &path, CellSink &sink, const ReadOptions &options)
{
    switch (detectFormat(path)) {
    case FileFormat::Xlsx:
        readXlsx(path, sink, options);
        return;
    case FileFormat::Xls:
        readXls(path, sink, options);
        return;
    case FileFormat::Csv:
        readCsv(path, sink, options);
        return;
    }
}

} // namespace WorkbookIo

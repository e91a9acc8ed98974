// The workbook readers on hostile input: every input is read to the end or
// refused with WorkbookIo::Error, never a crash or a hang.
//
// Input: the first byte chooses what the rest is (its value modulo 4):
//   0  the bytes of a CSV file
//   1  the XML of the only worksheet of an otherwise sound XLSX package
//   2  a whole file (zip, compound document or text, told by its content)
//   3  a shared formula, moved by one row and one column
#include "../tests/workbookio/xlsxfixture.h"
#include "workbookio/csvreader.h"
#include "workbookio/importedworkbook.h"
#include "workbookio/sharedformula.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

class CountingSink final : public WorkbookIo::CellSink
{
public:
    void beginSheet(const QString &) override {}
    void cell(int, int, const QString &, const WorkbookIo::CellValue &) override {}
};

const QTemporaryDir &scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

void readFile(const QString &path)
{
    try {
        WorkbookIo::readWorkbook(path);
    } catch (const WorkbookIo::Error &) {
    }
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        try {
            CountingSink sink;
            WorkbookIo::readCsvBytes(rest, sink);
        } catch (const WorkbookIo::Error &) {
        }
        break;
    case 1: {
        XlsxFixture::Parts parts =
            XlsxFixture::workbook({{QStringLiteral("Data"), {}}}, {QStringLiteral("s")});
        parts[QStringLiteral("xl/worksheets/sheet1.xml")] = rest;
        const QString path = scratch().filePath(QStringLiteral("sheet.xlsx"));
        QFile::remove(path);
        XlsxFixture::writeZip(path, parts);
        readFile(path);
        break;
    }
    case 2: {
        const QString path = scratch().filePath(QStringLiteral("input.xlsx"));
        writeBytes(path, rest);
        readFile(path);
        break;
    }
    default:
        WorkbookIo::shiftFormula(QString::fromUtf8(rest), 1, 1);
        break;
    }
    return 0;
}

#include "workbookio/biffreader.h"
#include "workbookio/cellreference.h"
#include "workbookio/workbookreader.h"

#include <QTest>

#include <cstring>

using namespace WorkbookIo;

namespace {

// Every sheet and cell a reader hands over, as "[Sheet]" and "B3 value" lines.
class LineSink final : public CellSink
{
public:
    void beginSheet(const QString &name) override { lines << u'[' + name + u']'; }
    void cell(int row, int col, const QString &formula, const CellValue &value) override
    {
        QVERIFY(formula.isEmpty());
        lines << cellAddressText(row, col) + u' ' + value.toText();
    }
    void unreadableCell(int row, int col) override
    {
        lines << cellAddressText(row, col) + QStringLiteral(" unreadable");
    }
    QStringList lines;
};

ReadOptions sheetGrid()
{
    ReadOptions options;
    options.rowLimit = 1000;
    options.columnLimit = 26;
    return options;
}

QStringList readFile(const QString &name)
{
    LineSink sink;
    readCells(QStringLiteral(QUILLNEST_FIXTURES "/xls/") + name, sink, sheetGrid());
    return sink.lines;
}

QByteArray le16(quint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}
QByteArray le32(quint32 v)
{
    return le16(quint16(v)) + le16(quint16(v >> 16));
}
QByteArray number(double v)
{
    QByteArray bytes(8, Qt::Uninitialized);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}
QByteArray record(quint16 type, const QByteArray &data)
{
    return le16(type) + le16(quint16(data.size())) + data;
}
QByteArray cell(quint16 type, quint16 row, quint16 col, const QByteArray &rest)
{
    return record(type, le16(row) + le16(col) + le16(15) + rest);
}
// A formula cell's stored result and an empty token list.
QByteArray formula(quint16 row, quint16 col, const QByteArray &result)
{
    return cell(0x0006, row, col, result + le16(0) + le32(0) + le16(0));
}
QByteArray specialResult(quint8 kind, quint8 value)
{
    return QByteArray(1, char(kind)) + '\0' + char(value) + QByteArray(3, '\0') + le16(0xFFFF);
}

// A workbook stream with one worksheet "S": globals (BOF, extra records,
// the sheet's entry, EOF), then the sheet's records between BOF and EOF.
// version 0x0600 writes BIFF8 names, 0x0500 BIFF5 names (name is then bytes).
QByteArray stream(quint16 version, const QByteArray &globals, const QByteArray &sheet,
                  const QByteArray &name = "S")
{
    const QByteArray bof = record(0x0809, le16(version) + le16(0x0005) + QByteArray(12, '\0'));
    const QByteArray nameBytes =
        version == 0x0600 ? QByteArray(1, char(name.size())) + '\0' + name : char(name.size()) + name;
    const QByteArray eof = record(0x000A, {});
    const qsizetype entrySize = 4 + 6 + nameBytes.size();
    const quint32 sheetAt = quint32(bof.size() + globals.size() + entrySize + eof.size());
    const QByteArray entry = record(0x0085, le32(sheetAt) + '\0' + '\0' + nameBytes);
    const QByteArray sheetBof = record(0x0809, le16(version) + le16(0x0010) + QByteArray(12, '\0'));
    return bof + globals + entry + eof + sheetBof + sheet + eof;
}

} // namespace

class XlsImportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesOtherProgramsWrote_data();
    void filesOtherProgramsWrote();
    void sharedStringsOverContinueRecords();
    void records_data();
    void records();
    void damaged_data();
    void damaged();
};

void XlsImportTest::filesOtherProgramsWrote_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    const QStringList values{"[Values]",  "A1 1",          "B1 2.5",     "C1 text",          "D1 true",
                             "E1 false",  "A2 #NULL!",     "B2 #DIV/0!", "C2 #VALUE!",       "D2 #REF!",
                             "E2 #NAME?", "F2 #NUM!",      "G2 #N/A",    "A3 45306",         "B3 -123456789",
                             "C3 0.1",    "D3 été ∑ 日本", "Z1000 last", "[Zweite Tabelle]", "A1 B"};
    QTest::newRow("xlwt") << "values.xls" << values;
    QTest::newRow("workbook stream named Book") << "book-stream.xls" << values;
    QTest::newRow("file ends inside its last sector") << "cut-short.xls" << values;
    QTest::newRow("stream in short sectors") << "short-sectors.xls" << QStringList{"[Tiny]", "A1 small"};
}

void XlsImportTest::filesOtherProgramsWrote()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QCOMPARE(readFile(file), expected);
}

void XlsImportTest::sharedStringsOverContinueRecords()
{
    // 2,000 distinct texts fill the shared string table past one record;
    // texts in UTF-16 and in one-byte form are split at the joints.
    const QStringList lines = readFile(QStringLiteral("many-strings.xls"));
    QCOMPARE(lines.size(), 1 + 999 * 3);
    for (int row = 0; row < 999; ++row) {
        const QString at = QString::number(row + 1);
        QCOMPARE(lines[1 + row * 3],
                 u'A' + at + u' ' + QStringLiteral("row %1 ").arg(row) + QString(row % 37, u'x'));
        QCOMPARE(lines[2 + row * 3], u'B' + at + u' ' + QStringLiteral("zeile %1 ü").arg(row) +
                                         QString(row % 11, u'é') + QString(row % 3, u'日'));
    }
}

void XlsImportTest::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("formula results")
        << stream(0x0600, {},
                  formula(0, 0, number(8)) + formula(0, 1, specialResult(0, 0)) +
                      record(0x04BC, QByteArray(8, '\0')) // a shared formula before the text
                      + record(0x0207, le16(3) + '\0' + "abc") + formula(0, 2, specialResult(1, 1)) +
                      formula(0, 3, specialResult(2, 0x07)) + formula(0, 4, specialResult(3, 0)))
        << QStringList{"[S]", "A1 8", "B1 abc", "C1 true", "D1 #DIV/0!"};
    QTest::newRow("packed numbers") << stream(0x0600, {},
                                              cell(0x027E, 0, 0, le32((quint32(-5) << 2) | 0x02)) +
                                                  cell(0x027E, 0, 1, le32((12345u << 2) | 0x03)) +
                                                  record(0x00BD, le16(1) + le16(2) + le16(15) +
                                                                     le32((7u << 2) | 0x02) + le16(15) +
                                                                     le32(0x3FF00000) + le16(3)))
                                    << QStringList{"[S]", "A1 -5", "B1 123.45", "C2 7", "D2 1"};
    QTest::newRow("Excel 5 texts in the workbook's code page")
        << stream(0x0500, record(0x0042, le16(1251)),
                  cell(0x0204, 2, 0, le16(6) + QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")),
                  QByteArray("\xd1\xf7\xb8\xf2"))
        << QStringList{"[Счёт]", "A3 Привет"};
    QTest::newRow("text continued in the next record, then in UTF-16")
        << stream(0x0600, {},
                  cell(0x0204, 0, 0, le16(4) + '\0' + "ab") +
                      record(0x003C, QByteArray(1, '\x01') + le16(0x65E5) + le16(0x672C)))
        << QStringList{"[S]", "A1 ab日本"};
    QTest::newRow("embedded chart and cells outside the grid skipped")
        << stream(0x0600, {},
                  record(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0')) +
                      cell(0x0203, 0, 0, number(99)) + record(0x000A, {}) + cell(0x0203, 1000, 0, number(1)) +
                      cell(0x0203, 0, 26, number(1)) + cell(0x0203, 999, 25, number(2)))
        << QStringList{"[S]", "Z1000 2"};
    QTest::newRow("shared text that does not exist")
        << stream(0x0600, {}, cell(0x00FD, 0, 0, le32(3)) + cell(0x0203, 0, 1, number(4)))
        << QStringList{"[S]", "A1 unreadable", "B1 4"};
}

void XlsImportTest::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    LineSink sink;
    readBiff(bytes, sink, sheetGrid());
    QCOMPARE(sink.lines, expected);
}

void XlsImportTest::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray sound = stream(0x0600, {}, cell(0x0203, 0, 0, number(1)));
    QTest::newRow("encrypted") << stream(0x0600, record(0x002F, QByteArray(6, '\0')), {})
                               << "it is protected by a password";
    QTest::newRow("cut inside a record")
        << sound.left(sound.size() - 8) << "a record runs past the end of the workbook";
    QTest::newRow("text longer than its records")
        << stream(0x0600, {}, cell(0x0204, 0, 0, le16(50) + '\0' + "ab")) << "a text runs past the end";
    QTest::newRow("not a workbook") << record(0x0001, "xx") << "the workbook does not begin as one";
    QTest::newRow("no worksheet") << record(0x0809, le16(0x0600) + le16(5)) + record(0x000A, {})
                                  << "it holds no worksheet";
    QTest::newRow("sheet entry points outside")
        << QByteArray(sound).replace(24, 4, le32(0x7FFF0000)) // the entry's offset, after BOF (20 bytes)
        << "does not begin as one";
}

void XlsImportTest::damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    LineSink sink;
    try {
        readBiff(bytes, sink, sheetGrid());
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY2(error.message().startsWith(QLatin1String("the file is not a readable XLS file (")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(XlsImportTest)
#include "test_xlsimport.moc"

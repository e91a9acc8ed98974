#include "workbookio/cellreference.h"
#include "workbookio/csvreader.h"
#include "workbookio/importedworkbook.h"
#include "workbookio/sharedformula.h"
#include "workbookio/workbookreader.h"
#include "xlsxfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkbookIo;

namespace {

// The non-empty cells of an imported sheet as "B3 raw | value" lines, in reading order.
QStringList cellLines(const ImportedSheet &sheet)
{
    QStringList lines;
    for (int row = 0; row < sheet.cells.rowCount(); ++row)
        for (int col = 0; col < Formula::ColumnCount; ++col)
            if (!sheet.cells.raw(row, col).isEmpty() || !sheet.cells.value(row, col).isEmpty())
                lines << cellAddressText(row, col) + u' ' + sheet.cells.raw(row, col) +
                             QStringLiteral(" | ") + sheet.cells.value(row, col);
    return lines;
}

QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Debian's own Python, which has the packages the tests install.
const QString Python = QStringLiteral("/usr/bin/python3");

} // namespace

class WorkbookImportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void xlsxCells_data();
    void xlsxCells();
    void xlsxSheetsInTabOrder();
    void xlsxUnreadableSharedStrings();
    void xlsxLargeSheetAcrossChunks();
    void xlsxWorksheetInUtf16();
    void xlsxBroken_data();
    void xlsxBroken();
    void zipBombStopsAtTheLimit();
    void deepNestingIsReadWithoutRecursion();
    void tooManySheets();
    void shiftFormula_data();
    void shiftFormula();
    void csv_data();
    void csv();
    void csvBroken_data();
    void csvBroken();
    void formatByContent();
    void cancelStopsReading_data();
    void cancelStopsReading();
    void storedDataHasEveryRow();
    void openpyxlWorkbook();
    void xlwtWorkbook();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString writeXlsx(const XlsxFixture::Parts &parts, const QString &name = QStringLiteral("book.xlsx"))
    {
        XlsxFixture::writeZip(path(name), parts);
        return path(name);
    }
    QString runPython(const QString &script, const QStringList &arguments);
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

void WorkbookImportTest::xlsxCells_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QStringList>("sharedStrings");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("shared strings reused")
        << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
                      R"(<c r="C1" t="s"><v>0</v></c></row>)")
        << QStringList{"same", "other & <more>"}
        << QStringList{"A1 same | same", "B1 other & <more> | other & <more>", "C1 same | same"};
    QTest::newRow("inline strings, rich runs, phonetic runs left out")
        << QByteArray(
               R"(<row r="1"><c r="A1" t="inlineStr"><is><t>plain</t></is></c>)"
               R"(<c r="B1" t="inlineStr"><is><r><rPr><b/></rPr><t>bo</t></r><r><t xml:space="preserve">ld </t></r>)"
               R"(<rPh sb="0" eb="1"><t>x</t></rPh></is></c></row>)")
        << QStringList{} << QStringList{"A1 plain | plain", "B1 bold  | bold "};
    QTest::newRow("numbers as number text")
        << QByteArray(R"(<row r="2"><c r="A2"><v>1.5</v></c><c r="B2" t="n"><v>1E3</v></c>)"
                      R"(<c r="C2"><v>-0</v></c><c r="D2"><v>0.1</v></c><c r="E2"><v>1e-7</v></c></row>)")
        << QStringList{}
        << QStringList{"A2 1.5 | 1.5", "B2 1000 | 1000", "C2 0 | 0", "D2 0.1 | 0.1", "E2 1e-7 | 1e-7"};
    QTest::newRow("booleans and error values")
        << QByteArray(R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c>)"
                      R"(<c r="C1" t="e"><v>#DIV/0!</v></c></row>)")
        << QStringList{} << QStringList{"A1 true | true", "B1 false | false", "C1 #DIV/0! | #DIV/0!"};
    QTest::newRow("formulas keep their text and cached value")
        << QByteArray(R"(<row r="1"><c r="A1"><v>4</v></c><c r="B1"><f>A1*2</f><v>8</v></c>)"
                      R"(<c r="C1" t="str"><f>A1&amp;"x"</f><v>4x</v></c>)"
                      R"(<c r="D1" t="b"><f>A1&gt;3</f><v>1</v></c><c r="E1"><f>SUM(A1:A9)</f></c></row>)")
        << QStringList{}
        << QStringList{"A1 4 | 4", "B1 =A1*2 | 8", "C1 =A1&\"x\" | 4x", "D1 =A1>3 | true",
                       "E1 =SUM(A1:A9) | "};
    QTest::newRow("shared formulas expanded per cell")
        << QByteArray(
               R"(<row r="1"><c r="B1"><f t="shared" ref="B1:C2" si="0">A1*$A$1+SUM(A$1:A1)</f><v>1</v></c>)"
               R"(<c r="C1"><f t="shared" si="0"/><v>2</v></c></row>)"
               R"(<row r="2"><c r="B2"><f t="shared" si="0"/><v>3</v></c></row>)")
        << QStringList{}
        << QStringList{"B1 =A1*$A$1+SUM(A$1:A1) | 1", "C1 =B1*$A$1+SUM(B$1:B1) | 2",
                       "B2 =A2*$A$1+SUM(A$1:A2) | 3"};
    QTest::newRow("positions without r attributes")
        << QByteArray(R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c><c r="D2"><v>4</v></c>)"
                      R"(<c><v>5</v></c></row>)")
        << QStringList{} << QStringList{"A1 1 | 1", "B1 2 | 2", "A2 3 | 3", "D2 4 | 4", "E2 5 | 5"};
    QTest::newRow("dates stored as numbers or ISO text")
        << QByteArray(R"(<row r="1"><c r="A1" s="1"><v>45306</v></c><c r="B1" t="d"><v>2024-01-15</v></c>)"
                      R"(<c r="C1" t="d"><v>2024-01-15T12:00:00</v></c></row>)")
        << QStringList{} << QStringList{"A1 45306 | 45306", "B1 45306 | 45306", "C1 45306.5 | 45306.5"};
    QTest::newRow("escaped characters")
        << QByteArray(
               R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a_x000D_b_x005F_x0041_</t></is></c></row>)")
        << QStringList{} << QStringList{"A1 a\rb_x0041_ | a\rb_x0041_"};
    QTest::newRow("only A1:Z1000 is kept")
        << QByteArray(
               R"(<row r="1"><c r="Z1"><v>1</v></c><c r="AA1"><v>2</v></c></row>)"
               R"(<row r="1000"><c r="A1000"><v>3</v></c></row><row r="1500"><c r="A1500"><v>4</v></c></row>)")
        << QStringList{} << QStringList{"Z1 1 | 1", "A1000 3 | 3"};
    QTest::newRow("namespace prefixes")
        << QByteArray(R"(<x:row xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" r="1">)"
                      R"(<x:c r="A1"><x:v>1</x:v></x:c><x:c r="B1"><x:f>A1</x:f><x:v>1</x:v></x:c></x:row>)")
        << QStringList{} << QStringList{"A1 1 | 1", "B1 =A1 | 1"};
    QTest::newRow("references, CDATA and comments in text")
        << QByteArray(
               R"(<row r="1"><!-- a note --><c r="A1" t="inlineStr"><is><t>a &lt;b&gt; &#233;&#x4E2D; )"
               R"(<![CDATA[<raw> & ]]>&quot;&apos;</t></is></c><?pi skipped?></row>)")
        << QStringList{}
        << QStringList{
               QString::fromUtf8("A1 a <b> \u00e9\u4e2d <raw> & \"' | a <b> \u00e9\u4e2d <raw> & \"'")};
    QTest::newRow("quoted '>' and single quotes in attributes")
        << QByteArray(R"(<row r='1' x:note="a>b" xmlns:x="urn:x"><c r='B1' t='str'><v>ok</v></c></row>)")
        << QStringList{} << QStringList{"B1 ok | ok"};
    QTest::newRow("line ends read as one newline")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\r\nb\rc</v></c></row>") << QStringList{}
        << QStringList{"A1 a\nb\nc | a\nb\nc"};
    QTest::newRow("styled empty cells give nothing")
        << QByteArray(R"(<row r="1" spans="1:3"><c r="A1" s="3"/><c r="B1" s="2"><v></v></c></row>)")
        << QStringList{} << QStringList{};
}

void WorkbookImportTest::xlsxCells()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QStringList, sharedStrings);
    QFETCH(QStringList, expected);

    const QString file = writeXlsx(XlsxFixture::workbook({{"Data", sheetData}}, sharedStrings));
    const ImportedWorkbook workbook = readWorkbook(file);
    QCOMPARE(workbook.sheets.size(), 1);
    QCOMPARE(workbook.sheets[0].name, QStringLiteral("Data"));
    QCOMPARE(workbook.sheets[0].cells.rowCount(), ImportRowCount);
    QCOMPARE(cellLines(workbook.sheets[0]), expected);
}

void WorkbookImportTest::xlsxSheetsInTabOrder()
{
    // Tab order and names come from the workbook part, not from the part
    // names; chart sheets have no cells and are left out.
    XlsxFixture::Parts parts = XlsxFixture::workbook(
        {{"Zeta", R"(<row r="1"><c r="A1"><v>1</v></c></row>)"}, {"Alpha", {}}, {"Empty", {}}});
    parts["xl/workbook.xml"].replace(R"(<sheet name="Alpha" sheetId="2" r:id="rId2"/>)",
                                     R"(<sheet name="Chart" sheetId="9" r:id="rIdC"/>)"
                                     R"(<sheet name="Alpha" sheetId="2" r:id="rId2"/>)");
    parts["xl/_rels/workbook.xml.rels"].replace(
        "</Relationships>",
        R"(<Relationship Id="rIdC" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="/xl/chartsheets/sheet1.xml"/></Relationships>)");
    const ImportedWorkbook workbook = readWorkbook(writeXlsx(parts));
    QStringList names;
    for (const ImportedSheet &sheet : workbook.sheets)
        names << sheet.name;
    QCOMPARE(names, (QStringList{"Zeta", "Alpha", "Empty"}));
    QCOMPARE(cellLines(workbook.sheets[0]), QStringList{"A1 1 | 1"});
    QVERIFY(cellLines(workbook.sheets[2]).isEmpty());
}

void WorkbookImportTest::xlsxUnreadableSharedStrings()
{
    // Cells naming a shared string that is not there stay empty and are
    // counted once each; the rest of the sheet is read.
    const QString file = writeXlsx(XlsxFixture::workbook(
        {{"Data", R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>7</v></c>)"
                  R"(<c r="C1" t="s"><v></v></c><c r="D1" t="s"><v>-1</v></c><c r="E1" t="s"><v>x</v></c>)"
                  R"(<c r="F1" t="s"/><c r="AA1" t="s"><v>9</v></c><c r="G1"><v>5</v></c></row>)"}},
        {"only"}));
    const ImportedWorkbook workbook = readWorkbook(file);
    QCOMPARE(cellLines(workbook.sheets[0]), (QStringList{"A1 only | only", "G1 5 | 5"}));
    QCOMPARE(workbook.unreadableCells, 4); // AA1 lies outside the kept grid
}

void WorkbookImportTest::xlsxLargeSheetAcrossChunks()
{
    // A worksheet of several megabytes is read in chunks, so tags, texts
    // and references fall across chunk ends at many places; every cell must
    // come back exactly.
    constexpr int Rows = 30000;
    QByteArray rows;
    for (int row = 1; row <= Rows; ++row) {
        const QByteArray n = QByteArray::number(row);
        rows += R"(<row r=")" + n + R"("><c r="A)" + n + R"(" t="inlineStr"><is><t>text )" + n +
                R"( &amp; more</t></is></c><c r="B)" + n + R"("><v>)" + n + R"(.5</v></c><c r="C)" + n +
                R"(" t="s"><v>)" + QByteArray::number(row % 3) + R"(</v></c></row>)";
    }
    const QString file = writeXlsx(XlsxFixture::workbook({{"Data", rows}}, {"zero", "one", "two"}));
    struct Collect final : CellSink
    {
        void beginSheet(const QString &) override {}
        void cell(int row, int col, const QString &, const CellValue &value) override
        {
            texts.append(cellAddressText(row, col) + u'=' + value.toText());
        }
        QStringList texts;
    } sink;
    readCells(file, sink);
    QCOMPARE(sink.texts.size(), Rows * 3);
    for (int row = 1; row <= Rows; ++row) {
        const qsizetype i = qsizetype(row - 1) * 3;
        const QString n = QString::number(row);
        QCOMPARE(sink.texts[i], QStringLiteral("A%1=text %1 & more").arg(n));
        QCOMPARE(sink.texts[i + 1], QStringLiteral("B%1=%1.5").arg(n));
        QCOMPARE(sink.texts[i + 2],
                 QStringLiteral("C%1=%2").arg(n, QStringList{"zero", "one", "two"}[row % 3]));
    }
}

void WorkbookImportTest::xlsxWorksheetInUtf16()
{
    // The format allows UTF-16 parts; one is transcoded, not misread.
    XlsxFixture::Parts parts = XlsxFixture::workbook(
        {{"Data", QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>\u00e9t\u00e9 \u4e2d</v></c></row>")}});
    QString text = QString::fromUtf8(parts["xl/worksheets/sheet1.xml"]);
    text.replace(QLatin1String("encoding=\"UTF-8\""), QLatin1String("encoding=\"UTF-16\""));
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    parts["xl/worksheets/sheet1.xml"] = utf16;
    QCOMPARE(cellLines(readWorkbook(writeXlsx(parts)).sheets[0]),
             QStringList{QString::fromUtf8("A1 \u00e9t\u00e9 \u4e2d | \u00e9t\u00e9 \u4e2d")});
}

void WorkbookImportTest::xlsxBroken_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("content"); // empty: the part is removed
    QTest::addColumn<QString>("expected");

    QTest::newRow("malformed XML") << "xl/worksheets/sheet1.xml"
                                   << QByteArray("<worksheet><sheetData><row></sheetData></worksheet>")
                                   << "the part xl/worksheets/sheet1.xml is not well-formed XML";
    QTest::newRow("XML bomb (entities)")
        << "xl/sharedStrings.xml"
        << QByteArray(
               R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa">)"
               R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
               R"(<sst><si><t>&c;</t></si></sst>)")
        << "the part xl/sharedStrings.xml declares a document type";
    QTest::newRow("deep nesting never closed")
        << "xl/worksheets/sheet1.xml"
        << QByteArray("<worksheet><sheetData>") + QByteArray("<x>").repeated(100000)
        << "is not well-formed XML";
    QTest::newRow("end tag of another element")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(R"(<worksheet><sheetData><row><c r="A1"><v>1</c></v></row></sheetData></worksheet>)")
        << "is not well-formed XML: the end tag </c> does not match its start";
    QTest::newRow("entity that is not defined")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(
               R"(<worksheet><sheetData><row><c r="A1" t="str"><v>a&nbsp;b</v></c></row></sheetData></worksheet>)")
        << "is not well-formed XML: the entity &nbsp; is not defined";
    QTest::newRow("part cut off inside a tag")
        << "xl/worksheets/sheet1.xml" << QByteArray(R"(<worksheet><sheetData><row><c r="A1)")
        << "is not well-formed XML: a tag is not closed";
    QTest::newRow("document type in a worksheet")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(R"(<!DOCTYPE worksheet [<!ENTITY a "aaaa">]><worksheet><sheetData/></worksheet>)")
        << "the part xl/worksheets/sheet1.xml declares a document type";
    QTest::newRow("missing worksheet part")
        << "xl/worksheets/sheet1.xml" << QByteArray() << "the part xl/worksheets/sheet1.xml is missing";
    QTest::newRow("missing workbook part")
        << "xl/workbook.xml" << QByteArray() << "the workbook part xl/workbook.xml is missing";
    QTest::newRow("cell reference beyond the sheet")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(R"(<worksheet><sheetData><row><c r="XFE1"><v>1</v></c></row></sheetData></worksheet>)")
        << "the cell reference 'XFE1' is not valid";
    QTest::newRow("row beyond the sheet")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(R"(<worksheet><sheetData><row r="1048577"/></sheetData></worksheet>)")
        << "the row number '1048577' is out of range";
    QTest::newRow("number that is none")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(
               R"(<worksheet><sheetData><row><c r="A1"><v>12abc</v></c></row></sheetData></worksheet>)")
        << "the cell A1 holds '12abc', which is not a number";
    QTest::newRow("shared formula never defined")
        << "xl/worksheets/sheet1.xml"
        << QByteArray(
               R"(<worksheet><sheetData><row><c r="C3"><f t="shared" si="4"/></c></row></sheetData></worksheet>)")
        << "the cell C3 uses shared formula 4, which is not defined";
    QTest::newRow("no worksheet") << "xl/workbook.xml" << QByteArray(R"(<workbook><sheets/></workbook>)")
                                  << "it holds no worksheet";
}

void WorkbookImportTest::xlsxBroken()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    XlsxFixture::Parts parts =
        XlsxFixture::workbook({{"Data", R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"}}, {"only"});
    if (content.isEmpty())
        parts.remove(part);
    else
        parts[part] = content;
    const QString file = writeXlsx(parts);
    const QString message = errorOf([&] { readWorkbook(file); });
    QVERIFY2(message.startsWith(QLatin1String("the file is not a readable XLSX file (")),
             qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
}

void WorkbookImportTest::zipBombStopsAtTheLimit()
{
    // 8 MB of blank rows pack into a few kilobytes; reading stops at the limit.
    const QByteArray rows = QByteArray("<row/>").repeated(8 * 1024 * 1024 / 6);
    const QString file = writeXlsx(XlsxFixture::workbook({{"Data", rows}}));
    QVERIFY(QFileInfo(file).size() < 256 * 1024);
    ReadOptions options;
    options.partByteLimit = 1024 * 1024;
    struct NoSink final : CellSink
    {
        void beginSheet(const QString &) override {}
        void cell(int, int, const QString &, const CellValue &) override {}
    } sink;
    const QString message = errorOf([&] { readCells(file, sink, options); });
    QCOMPARE(message,
             QStringLiteral("the file is not a readable XLSX file (the part xl/worksheets/sheet1.xml "
                            "unpacks to more than 1 MB)"));
}

void WorkbookImportTest::deepNestingIsReadWithoutRecursion()
{
    const QByteArray nested = QByteArray("<x>").repeated(200000) + QByteArray("</x>").repeated(200000);
    const QString file = writeXlsx(XlsxFixture::workbook(
        {{"Data", R"(<row r="1"><c r="A1"><extLst>)" + nested + R"(</extLst><v>5</v></c></row>)"}}));
    QCOMPARE(cellLines(readWorkbook(file).sheets[0]), QStringList{"A1 5 | 5"});
}

void WorkbookImportTest::tooManySheets()
{
    QList<QPair<QString, QByteArray>> sheets;
    for (int i = 0; i <= MaxImportedSheets; ++i)
        sheets.append({QStringLiteral("S%1").arg(i), {}});
    const QString file = writeXlsx(XlsxFixture::workbook(sheets));
    QCOMPARE(errorOf([&] { readWorkbook(file); }), QStringLiteral("the file has more than 256 sheets"));
}

void WorkbookImportTest::shiftFormula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("expected");

    QTest::newRow("relative and absolute") << "A1+$B$2+C$3+$D4" << 2 << 1 << "B3+$B$2+D$3+$D6";
    QTest::newRow("ranges and columns")
        << "SUM(A1:B2)+SUM(C:C)+SUM(2:3)" << 1 << 1 << "SUM(B2:C3)+SUM(D:D)+SUM(3:4)";
    QTest::newRow("quoted text and sheet names stay")
        << "\"A1\"&'My A1'!A1&Sheet2!B2" << 1 << 0 << "\"A1\"&'My A1'!A2&Sheet2!B3";
    QTest::newRow("function names and numbers stay")
        << "LOG10(A1)*1.5E3+ATAN2(1,2)" << 1 << 0 << "LOG10(A2)*1.5E3+ATAN2(1,2)";
    QTest::newRow("moved off the sheet") << "A1+B2" << -1 << 0 << "#REF!+B1";
}

void WorkbookImportTest::shiftFormula()
{
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, expected);
    QCOMPARE(WorkbookIo::shiftFormula(formula, rows, cols), expected);
}

void WorkbookImportTest::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("commas, CRLF, final line break")
        << QByteArray("a,b,c\r\n1,2,3\r\n")
        << QStringList{"A1 a | a", "B1 b | b", "C1 c | c", "A2 1 | 1", "B2 2 | 2", "C2 3 | 3"};
    QTest::newRow("semicolons when the first record has more")
        << QByteArray("name;amount\nx;1,5\n")
        << QStringList{"A1 name | name", "B1 amount | amount", "A2 x | x", "B2 1,5 | 1,5"};
    QTest::newRow("quotes: separators, line breaks and doubled quotes inside")
        << QByteArray("\"a;b\",\"line\r\nbreak\",\"say \"\"hi\"\"\"\n")
        << QStringList{"A1 a;b | a;b", "B1 line\r\nbreak | line\r\nbreak", "C1 say \"hi\" | say \"hi\""};
    QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9,\xE2\x82\xAC"
                                                              "5")
                                                << QStringList{"A1 été | été", "B1 €5 | €5"};
    QTest::newRow("Latin-1 when not UTF-8")
        << QByteArray("caf\xE9,na\xEFve") << QStringList{"A1 café | café", "B1 naïve | naïve"};
    QTest::newRow("Windows-1252 signs in the Latin-1 fallback")
        << QByteArray("\x80"
                      "5,\x93quoted\x94")
        << QStringList{"A1 €5 | €5", "B1 “quoted” | “quoted”"};
    QTest::newRow("empty lines and fields keep their places")
        << QByteArray("a,,c\n\n,e\rf") << QStringList{"A1 a | a", "C1 c | c", "B3 e | e", "A4 f | f"};
    QTest::newRow("formulas stay formulas")
        << QByteArray("2,=A1*3") << QStringList{"A1 2 | 2", "B1 =A1*3 | =A1*3"};
    QTest::newRow("columns past Z dropped")
        << QByteArray("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27")
        << QStringList{"A1 1 | 1",   "B1 2 | 2",   "C1 3 | 3",   "D1 4 | 4",   "E1 5 | 5",   "F1 6 | 6",
                       "G1 7 | 7",   "H1 8 | 8",   "I1 9 | 9",   "J1 10 | 10", "K1 11 | 11", "L1 12 | 12",
                       "M1 13 | 13", "N1 14 | 14", "O1 15 | 15", "P1 16 | 16", "Q1 17 | 17", "R1 18 | 18",
                       "S1 19 | 19", "T1 20 | 20", "U1 21 | 21", "V1 22 | 22", "W1 23 | 23", "X1 24 | 24",
                       "Y1 25 | 25", "Z1 26 | 26"};
    QTest::newRow("empty file gives one empty sheet") << QByteArray() << QStringList{};
}

void WorkbookImportTest::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const ImportedWorkbook workbook = readWorkbook(writeFile(QStringLiteral("data.csv"), bytes));
    QCOMPARE(workbook.sheets.size(), 1);
    QCOMPARE(workbook.sheets[0].name, csvSheetName());
    QCOMPARE(cellLines(workbook.sheets[0]), expected);
}

void WorkbookImportTest::csvBroken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quote never closed")
        << QByteArray("a,b\nc,\"open\nstill open") << "the quoted field in line 2 never ends";
    QTest::newRow("binary") << QByteArray("a,b\0c", 5) << "it is not a text file";
}

void WorkbookImportTest::csvBroken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString file = writeFile(QStringLiteral("broken.csv"), bytes);
    QCOMPARE(errorOf([&] { readWorkbook(file); }),
             QStringLiteral("the file is not a readable CSV file (%1)").arg(expected));
}

void WorkbookImportTest::formatByContent()
{
    // A workbook saved under the wrong ending is still read by its content.
    const QString xlsx = writeXlsx(XlsxFixture::workbook({{"Data", R"(<row><c r="A1"><v>1</v></c></row>)"}}),
                                   QStringLiteral("misnamed.xls"));
    QCOMPARE(detectFormat(xlsx), FileFormat::Xlsx);
    QCOMPARE(cellLines(readWorkbook(xlsx).sheets[0]), QStringList{"A1 1 | 1"});

    const QString text = writeFile(QStringLiteral("notes.md"), "# hello");
    QCOMPARE(errorOf([&] { readWorkbook(text); }),
             QStringLiteral("the file is not an XLSX, XLS or CSV file"));
    const QString fake = writeFile(QStringLiteral("fake.xlsx"), "# hello");
    QCOMPARE(errorOf([&] { readWorkbook(fake); }),
             QStringLiteral("the file is not a readable XLSX file (it is not a zip archive)"));
    QVERIFY(errorOf([&] {
                readWorkbook(path("missing.csv"));
            }).startsWith(QLatin1String("the file cannot be opened")));

    // A zip cut short loses its central directory.
    QFile full(xlsx);
    QVERIFY(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    const QString cut = writeFile(QStringLiteral("cut.xlsx"), bytes.left(bytes.size() * 2 / 3));
    QCOMPARE(
        errorOf([&] { readWorkbook(cut); }),
        QStringLiteral(
            "the file is not a readable XLSX file (it is not a zip archive, or the archive is damaged)"));
}

void WorkbookImportTest::cancelStopsReading_data()
{
    QTest::addColumn<bool>("inSharedStrings");
    QTest::newRow("while reading cells") << false;
    QTest::newRow("while reading shared strings") << true;
}

void WorkbookImportTest::cancelStopsReading()
{
    QFETCH(bool, inSharedStrings);
    QByteArray rows;
    QStringList strings;
    for (int row = 1; row <= 20000; ++row) {
        rows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) +
                "\"><v>1</v></c></row>";
        strings << QString::number(row);
    }
    const QString file = writeXlsx(inSharedStrings ? XlsxFixture::workbook({{"Data", {}}}, strings)
                                                   : XlsxFixture::workbook({{"Data", rows}}));
    QList<double> reports;
    bool cancelled = false;
    try {
        readWorkbook(file, [&](double done) {
            reports << done;
            return reports.size() < 2;
        });
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports[1] > 0 && reports[1] < 1);
}

void WorkbookImportTest::storedDataHasEveryRow()
{
    const ImportedWorkbook workbook = readWorkbook(
        writeXlsx(XlsxFixture::workbook({{"Data", R"(<row><c r="B2"><f>1+1</f><v>2</v></c></row>)"}})));
    const QJsonArray data = storedData(workbook.sheets[0].cells);
    QCOMPARE(data.size(), ImportRowCount);
    QCOMPARE(data[1].toArray().size(), Formula::ColumnCount);
    QCOMPARE(data[1].toArray()[1].toString(), QStringLiteral("=1+1"));
    QCOMPARE(data[999].toArray()[25].toString(), QString());
}

QString WorkbookImportTest::runPython(const QString &script, const QStringList &arguments)
{
    QProcess python;
    python.start(Python, QStringList{QStringLiteral(QUILLNEST_FIXTURES "/") + script} + arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return {};
}

void WorkbookImportTest::openpyxlWorkbook()
{
    const QString file = path("openpyxl.xlsx");
    const QString failure = runPython(QStringLiteral("openpyxl_workbook.py"), {file});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const ImportedWorkbook workbook = readWorkbook(file);
    QCOMPARE(workbook.sheets.size(), 30);
    QCOMPARE(workbook.sheets[0].name, QStringLiteral("Mixed"));
    QCOMPARE(workbook.sheets[1].name, QStringLiteral("Empty"));
    QCOMPARE(workbook.sheets[29].name, QStringLiteral("Sheet 30"));
    QCOMPARE(cellLines(workbook.sheets[0]),
             (QStringList{"A1 1 | 1", "B1 2.5 | 2.5", "C1 repeated | repeated", "D1 true | true",
                          "A2 -0.001 | -0.001", "B2 =A1+B1 | ", "C2 repeated | repeated", "D2 false | false",
                          "A3 45306 | 45306", "C3 été | été", "Z1000 last | last"}));
    QVERIFY(cellLines(workbook.sheets[1]).isEmpty());
    QCOMPARE(cellLines(workbook.sheets[29]), QStringList{"A1 30 | 30"});
}

void WorkbookImportTest::xlwtWorkbook()
{
    const QString file = path("xlwt.xls");
    const QString failure = runPython(QStringLiteral("xlwt_workbook.py"), {file});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(detectFormat(file), FileFormat::Xls);
    const ImportedWorkbook workbook = readWorkbook(file);
    QCOMPARE(workbook.sheets.size(), 2);
    QCOMPARE(workbook.sheets[0].name, QStringLiteral("Figures"));
    QCOMPARE(workbook.sheets[1].name, QStringLiteral("Notes"));
    QCOMPARE(cellLines(workbook.sheets[0]),
             (QStringList{"A1 1 | 1", "B1 2.5 | 2.5", "C1 text | text", "A2 45306 | 45306",
                          "B2 45306.5 | 45306.5", "Z1000 last | last"}));
    QCOMPARE(cellLines(workbook.sheets[1]), QStringList{"B2 été | été"});

    QFile cut(file);
    QVERIFY(cut.resize(700));
    QVERIFY(errorOf([&] {
                readWorkbook(file);
            }).startsWith(QLatin1String("the file is not a readable XLS file (")));
}

QTEST_GUILESS_MAIN(WorkbookImportTest)
#include "test_workbookimport.moc"

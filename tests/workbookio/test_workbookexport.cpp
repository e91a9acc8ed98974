#include "workbookio/cellreference.h"
#include "workbookio/exportcells.h"
#include "workbookio/workbookreader.h"
#include "workbookio/xlsxexport.h"
#include "xlsxfixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkbookIo;

Q_DECLARE_METATYPE(WorkbookIo::ExportCell::Kind)

namespace {

// Cells given as "B3=text" (the first "=" separates the address).
Formula::Sheet sheetWith(const QStringList &cells, int rows = 1000)
{
    Formula::Sheet sheet(rows);
    for (const QString &entry : cells) {
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        const auto address = parseCellAddress(QStringView(entry).first(split));
        Q_ASSERT(address);
        const QString text = entry.mid(split + 1);
        sheet.setCell(address->row, address->col, text, text);
    }
    return sheet;
}

// Every cell a reader finds, as "Sheet!B3 formula | value".
class CollectingSink final : public CellSink
{
public:
    void beginSheet(const QString &name) override { m_sheet = name; }
    void cell(int row, int col, const QString &formula, const CellValue &value) override
    {
        const QString kind = value.kind == CellValue::Kind::Number ? QStringLiteral("number ") : QString();
        lines << m_sheet + u'!' + cellAddressText(row, col) + u' ' + formula + QStringLiteral(" | ") + kind +
                     value.toText();
    }
    QStringList lines;

private:
    QString m_sheet;
};

QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

QString dimensionOf(const QString &file, int sheet)
{
    const QByteArray xml =
        XlsxFixture::readPart(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
    const auto match =
        QRegularExpression(QStringLiteral("<dimension ref=\"([^\"]+)\"")).match(QString::fromUtf8(xml));
    return match.captured(1);
}

} // namespace

class WorkbookExportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void exportCell_data();
    void exportCell();
    void usedRange_data();
    void usedRange();
    void sheetNames_data();
    void sheetNames();
    void fileName_data();
    void fileName();
    void writesComputedCells();
    void openpyxlReadsTheExport();
    void failureLeavesExistingFileAlone_data();
    void failureLeavesExistingFileAlone();

private:
    QList<ExportSheet> budget() const;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void WorkbookExportTest::exportCell_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("value");
    QTest::addColumn<ExportCell::Kind>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    using Kind = ExportCell::Kind;
    QTest::newRow("formula giving a number") << "=A1*2"
                                             << "8" << Kind::NumberFormula << 8.0 << "";
    QTest::newRow("formula giving text") << "=A1&'x'"
                                         << "abc" << Kind::TextFormula << 0.0 << "abc";
    QTest::newRow("formula text that begins with a number") << "=B1"
                                                            << "12abc" << Kind::TextFormula << 0.0 << "12abc";
    QTest::newRow("formula error") << "=1/0"
                                   << "#ERROR" << Kind::TextFormula << 0.0 << "#ERROR";
    QTest::newRow("formula giving infinity") << "=POWER(0,-1)"
                                             << "Infinity" << Kind::TextFormula << 0.0 << "Infinity";
    QTest::newRow("formula value too large for a double") << "=A1"
                                                          << "1e999" << Kind::TextFormula << 0.0 << "1e999";
    QTest::newRow("currency text") << "€5"
                                   << "€5" << Kind::Number << 5.0 << "";
    QTest::newRow("percent text") << "50%"
                                  << "50%" << Kind::Number << 50.0 << "";
    QTest::newRow("thousands dots, decimal comma") << "1.234,56"
                                                   << "1.234,56" << Kind::Number << 1234.56 << "";
    QTest::newRow("decimal comma") << "1,5"
                                   << "1,5" << Kind::Number << 1.5 << "";
    QTest::newRow("text") << "abc"
                          << "abc" << Kind::Text << 0.0 << "abc";
    QTest::newRow("text that begins with a number") << "3 apples"
                                                    << "3 apples" << Kind::Text << 0.0 << "3 apples";
    QTest::newRow("number too large for a double") << "1e999"
                                                   << "1e999" << Kind::Text << 0.0 << "1e999";
}

void WorkbookExportTest::exportCell()
{
    QFETCH(QString, raw);
    QFETCH(QString, value);
    QFETCH(ExportCell::Kind, kind);
    QFETCH(double, number);
    QFETCH(QString, text);
    const ExportCell cell = WorkbookIo::exportCell(raw, value);
    QCOMPARE(cell.kind, kind);
    QCOMPARE(cell.number, number);
    QCOMPARE(cell.text, text);
}

void WorkbookExportTest::usedRange_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty sheet") << QStringList{} << "A1";
    QTest::newRow("only A1") << QStringList{"A1=x"} << "A1";
    QTest::newRow("maxima taken separately") << QStringList{"C2=x", "A7=y"} << "A1:C7";
    QTest::newRow("last cell of the grid") << QStringList{"Z1000=1"} << "A1:Z1000";
}

void WorkbookExportTest::usedRange()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, expected);
    QCOMPARE(WorkbookIo::usedRange(sheetWith(cells)), expected);
}

void WorkbookExportTest::sheetNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    QTest::newRow("allowed") << QStringList{QString(31, u'x'), "Été 2024", "it's", "Sheet1"} << "(no error)";
    QTest::newRow("too long")
        << QStringList{QString(32, u'x')}
        << "sheet name 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' is not allowed in .xlsx (more than 31 "
           "characters)";
    QTest::newRow("slash") << QStringList{"ok", "a/b"}
                           << "sheet name 'a/b' is not allowed in .xlsx (it contains /)";
    for (const QString name : {"a[1]", "b]", "c*", "d?", "e\\f"})
        QTest::newRow(qPrintable(name)) << QStringList{name} << "is not allowed in .xlsx (it contains";
    QTest::newRow("apostrophe at an end")
        << QStringList{"'quoted'"} << "(it begins or ends with an apostrophe)";
    QTest::newRow("same name twice, any case")
        << QStringList{"Data", "data"}
        << "sheet name 'data' is not allowed in .xlsx (another sheet has the same name)";
    QTest::newRow("empty") << QStringList{""} << "(a sheet needs a name)";
}

void WorkbookExportTest::sheetNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    const QString message = errorOf([&] { checkSheetNames(names); });
    QVERIFY2(message.contains(expected), qPrintable(message));
}

void WorkbookExportTest::fileName_data()
{
    QTest::addColumn<QString>("workbook");
    QTest::addColumn<QString>("expected");
    QTest::newRow("named") << "Budget 2025"
                           << "Budget 2025.xlsx";
    QTest::newRow("unnamed") << ""
                             << "spreadsheet.xlsx";
    QTest::newRow("slash") << "Q1/Q2"
                           << "Q1-Q2.xlsx";
}

void WorkbookExportTest::fileName()
{
    QFETCH(QString, workbook);
    QFETCH(QString, expected);
    QCOMPARE(exportFileName(workbook), expected);
}

QList<ExportSheet> WorkbookExportTest::budget() const
{
    // B3 reads C3, a formula later in reading order: the export's
    // recalculation must settle it. Formats play no part in the file.
    return {
        {QStringLiteral("Budget"), sheetWith({"A1=4", "B1==A1*2", "C1==A1&' items'", "A2=€5", "B2=50%",
                                              "C2=1.234,56", "D2=abc", "B3==C3+1", "C3==A1*10", "D3==1/0"})},
        {QStringLiteral("Empty"), Formula::Sheet(1000)},
        {QStringLiteral("Été"), sheetWith({"C2=x", "A7=y"}, 2000)}};
}

void WorkbookExportTest::writesComputedCells()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("budget.xlsx"));
    writeXlsx(file, budget());

    CollectingSink sink;
    readCells(file, sink);
    QCOMPARE(
        sink.lines,
        (QStringList{"Budget!A1  | number 4", "Budget!B1 A1*2 | number 8", "Budget!C1 A1&' items' | 4 items",
                     "Budget!A2  | number 5", "Budget!B2  | number 50", "Budget!C2  | number 1234.56",
                     "Budget!D2  | abc", "Budget!B3 C3+1 | number 41", "Budget!C3 A1*10 | number 40",
                     "Budget!D3 1/0 | #ERROR", "Été!C2  | x", "Été!A7  | y"}));
    QCOMPARE(dimensionOf(file, 1), QStringLiteral("A1:D3"));
    QCOMPARE(dimensionOf(file, 2), QStringLiteral("A1"));
    QCOMPARE(dimensionOf(file, 3), QStringLiteral("A1:C7"));
    // Nothing is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"budget.xlsx"});
}

void WorkbookExportTest::openpyxlReadsTheExport()
{
    const QString file = path("for-openpyxl.xlsx");
    writeXlsx(file, budget());
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QUILLNEST_FIXTURES "/openpyxl_dump.py"), file});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(
        lines,
        (QStringList{"Budget\tdimensions\tA1:D3", "Budget\tA1\t4\t4", "Budget\tB1\t'=A1*2'\t8",
                     "Budget\tC1\t\"=A1&' items'\"\t'4 items'", "Budget\tA2\t5\t5", "Budget\tB2\t50\t50",
                     "Budget\tC2\t1234.56\t1234.56", "Budget\tD2\t'abc'\t'abc'", "Budget\tB3\t'=C3+1'\t41",
                     "Budget\tC3\t'=A1*10'\t40", "Budget\tD3\t'=1/0'\t'#ERROR'", "Empty\tdimensions\tA1:A1",
                     "Été\tdimensions\tA1:C7", "Été\tC2\t'x'\t'x'", "Été\tA7\t'y'\t'y'"}));
}

void WorkbookExportTest::failureLeavesExistingFileAlone_data()
{
    QTest::addColumn<QList<ExportSheet>>("sheets");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("expected");

    QTest::newRow("refused sheet name")
        << QList<ExportSheet>{{"ok", sheetWith({"A1=1"})}, {"a/b", sheetWith({})}} << false
        << "sheet name 'a/b' is not allowed in .xlsx (it contains /)";
    QTest::newRow("text longer than a cell holds")
        << QList<ExportSheet>{{"Long", sheetWith({"A1=x", "B2=" + QString(40000, u'y')})}} << false
        << "cell B2 of sheet 'Long' cannot be written";
    QTest::newRow("cancelled") << QList<ExportSheet>{{"S", sheetWith({"A1=1"})}} << true << "";
}

void WorkbookExportTest::failureLeavesExistingFileAlone()
{
    QFETCH(QList<ExportSheet>, sheets);
    QFETCH(bool, cancel);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.xlsx"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the earlier export");
    old.close();

    bool cancelled = false;
    QString message;
    try {
        writeXlsx(file, sheets, [&](double done) { return !cancel || done == 0; });
    } catch (const Error &error) {
        message = error.message();
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QCOMPARE(cancelled, cancel);
    QVERIFY2(cancel ? message.isEmpty() : message.startsWith(expected), qPrintable(message));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the earlier export"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.xlsx"});
}

QTEST_GUILESS_MAIN(WorkbookExportTest)
#include "test_workbookexport.moc"

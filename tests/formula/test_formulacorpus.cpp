// Agreement with another spreadsheet program: the corpus workbooks were
// written with openpyxl and their results computed by gnumeric
// (fixtures/make_corpus.py). Each is read through the import path,
// recalculated from its formulas alone and compared cell by cell with the
// results the file stored.

#include "formula/numbertext.h"
#include "formula/value.h"
#include "formula/workbook.h"
#include "workbookio/importedworkbook.h"

#include <QDir>
#include <QTest>

#include <cmath>

using namespace Formula;

namespace {

// Whether our shown text agrees with the value the file stored.
bool agrees(const QString &ours, const QString &stored)
{
    if (ours == stored)
        return true;
    // Booleans are stored as true / false.
    if (stored.compare(ours, Qt::CaseInsensitive) == 0 && (ours == u"TRUE" || ours == u"FALSE"))
        return true;
    // Every error shows as the one error text.
    if (ours == errorText() && stored.startsWith(u'#'))
        return true;
    if (!isPlainNumberText(ours) || !isPlainNumberText(stored))
        return false;
    const double a = readLeadingNumber(QStringView(ours)).value_or(0);
    const double b = readLeadingNumber(QStringView(stored)).value_or(0);
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

struct Disagreement
{
    QString where;
    QString formula;
    QString ours;
    QString stored;
};

} // namespace

class FormulaCorpusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recalculationAgreesWithStoredResults_data();
    void recalculationAgreesWithStoredResults();
};

void FormulaCorpusTest::recalculationAgreesWithStoredResults_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(QUILLNEST_FIXTURES "/corpus"));
    for (const QString &name : corpus.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void FormulaCorpusTest::recalculationAgreesWithStoredResults()
{
    QFETCH(QString, path);
    const WorkbookIo::ImportedWorkbook imported = WorkbookIo::readWorkbook(path);

    // Recalculate from the formulas alone: every formula starts from its own text.
    QList<NamedSheet> sheets;
    for (const WorkbookIo::ImportedSheet &sheet : imported.sheets) {
        Sheet fresh = sheet.cells;
        fresh.setValues(fresh.raws());
        sheets.append({sheet.name, fresh});
    }
    const QList<Sheet> computed = recalculateWorkbook(sheets);

    int formulas = 0;
    QList<Disagreement> disagreements;
    for (qsizetype s = 0; s < imported.sheets.size(); ++s) {
        const Sheet &stored = imported.sheets[s].cells;
        for (int row = 0; row < stored.rowCount(); ++row) {
            for (int col = 0; col < ColumnCount; ++col) {
                if (!isFormulaText(stored.raw(row, col)))
                    continue;
                ++formulas;
                const QString &ours = computed[s].value(row, col);
                if (!agrees(ours, stored.value(row, col))) {
                    disagreements.append({QStringLiteral("%1!%2%3")
                                              .arg(imported.sheets[s].name)
                                              .arg(QChar(u'A' + col))
                                              .arg(row + 1),
                                          stored.raw(row, col), ours, stored.value(row, col)});
                }
            }
        }
    }
    qInfo("%s: %lld of %d formula results agree", qPrintable(QFileInfo(path).fileName()),
          qlonglong(formulas - disagreements.size()), formulas);
    for (const Disagreement &d : disagreements)
        qWarning("%s %s: ours %s, stored %s", qPrintable(d.where), qPrintable(d.formula), qPrintable(d.ours),
                 qPrintable(d.stored));
    QVERIFY(formulas > 0);
    QVERIFY(disagreements.isEmpty());
}

QTEST_GUILESS_MAIN(FormulaCorpusTest)
#include "test_formulacorpus.moc"

#include "spreadsheets/cellformat.h"
#include "spreadsheets/gridstate.h"
#include "spreadsheets/referencehighlights.h"
#include "spreadsheets/sheetmodel.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Spreadsheets;

namespace {

CellFormat formatOf(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestSpreadsheetsGrid final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayFormats_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("currency default") << "5"
                                          << R"({"numFmt":"currency"})"
                                          << "€5.00";
        QTest::newRow("currency 0 decimals") << "5"
                                             << R"({"numFmt":"currency","decimals":0})"
                                             << "€5";
        QTest::newRow("currency negative") << "-5"
                                           << R"({"numFmt":"currency"})"
                                           << "€-5.00";
        QTest::newRow("currency half away") << "2.5"
                                            << R"({"numFmt":"currency","decimals":0})"
                                            << "€3";
        QTest::newRow("currency text") << "abc"
                                       << R"({"numFmt":"currency"})"
                                       << "abc";
        QTest::newRow("percent") << "0.5"
                                 << R"({"numFmt":"percent"})"
                                 << "50%";
        QTest::newRow("percent rounds") << "0.125"
                                        << R"({"numFmt":"percent"})"
                                        << "13%";
        QTest::newRow("percent 3 decimals") << "0.5"
                                            << R"({"numFmt":"percent","decimals":3})"
                                            << "50.0%";
        QTest::newRow("decimals only") << "1.23456"
                                       << R"({"decimals":3})"
                                       << "1.235";
        QTest::newRow("leading number") << "12abc"
                                        << R"({"decimals":1})"
                                        << "12.0";
        QTest::newRow("bold only") << "1.5"
                                   << R"({"bold":true})"
                                   << "1.5";
        QTest::newRow("empty") << ""
                               << R"({"numFmt":"currency"})"
                               << "";
    }

    void displayFormats()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(displayText(value, formatOf(format.toUtf8())), shown);
    }

    void toolbarChanges()
    {
        const CellFormat percent = toggledNumberFormat(CellFormat(), u"percent"_qs);
        QCOMPARE(displayText(u"0.5"_qs, withDecimalsStep(percent, 1)), u"50.0%"_qs);
        QVERIFY(!toggledNumberFormat(percent, u"percent"_qs).contains(u"numFmt"_qs));
        QCOMPARE(withDecimalsStep(formatOf(R"({"decimals":0})"), -1)[u"decimals"_qs].toInt(), 0);
        CellFormat many;
        for (int i = 0; i < 40; ++i)
            many = withDecimalsStep(many, 1);
        QCOMPARE(many[u"decimals"_qs].toInt(), kMaxDecimals);
        QCOMPARE(withFontSizeStep(formatOf(R"({"fontSize":36})"), 1)[u"fontSize"_qs].toInt(), 36);
        QCOMPARE(withFontSizeStep(CellFormat(), -1)[u"fontSize"_qs].toInt(), 12);
    }

    void editRecalculatesAndReportsChangedCells()
    {
        SheetModel model;
        QAbstractItemModelTester tester(&model);
        model.setRaw(0, 0, u"4"_qs);
        model.setRaw(0, 1, u"=A1*2"_qs);
        QCOMPARE(model.data(model.index(0, 1)).toString(), u"8"_qs);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRaw(0, 0, u"5"_qs);
        QCOMPARE(model.value(0, 1), u"10"_qs);
        // One signal for the rectangle around the edited cell and its dependent.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(0, 1));
    }

    void storedCellsComputeOnLoad()
    {
        const QJsonArray data =
            QJsonDocument::fromJson(R"([["2","=A1+1",{"raw":"5","fmt":{"numFmt":"currency"}}]])").array();
        SheetModel model;
        model.loadStored(readStoredData(data));
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.data(model.index(0, 1)).toString(), u"3"_qs);
        QCOMPARE(model.data(model.index(0, 2)).toString(), u"€5.00"_qs);
        QCOMPARE(model.data(model.index(0, 1), SheetModel::RawRole).toString(), u"=A1+1"_qs);
    }

    void deleteKeepsFormats()
    {
        SheetModel model;
        model.setRaw(1, 1, u"x"_qs);
        model.formatCells(CellRange::between(1, 1, 1, 1), [](CellFormat fmt) {
            return withMember(toggledFlag(fmt, u"bold"_qs), u"bgColor"_qs, u"#ff0000"_qs);
        });
        model.clearTexts(CellRange::between(0, 0, 2, 2));
        QCOMPARE(model.raw(1, 1), QString());
        QVERIFY(model.format(1, 1)[u"bold"_qs].toBool());
        QCOMPARE(model.format(1, 1)[u"bgColor"_qs].toString(), u"#ff0000"_qs);
    }

    void pasteAppendsRowsAndDropsPastZ()
    {
        SheetModel model;
        QAbstractItemModelTester tester(&model);
        model.paste(999, 0, u"a\tb\r\n\r\nc\td\ne\tf\n"_qs);
        QCOMPARE(model.rowCount(), 1002);
        QCOMPARE(model.raw(1000, 1), u"d"_qs);
        QCOMPARE(model.raw(1001, 0), u"e"_qs);
        model.paste(0, 24, u"1\t2\t3"_qs);
        QCOMPARE(model.raw(0, 25), u"2"_qs);
        QCOMPARE(model.copyText(CellRange::between(999, 0, 1000, 1)), u"a\tb\nc\td"_qs);
    }

    void undoKeepsFiftySnapshots()
    {
        SheetModel model;
        for (int i = 1; i <= 51; ++i)
            model.setRaw(0, 0, QString::number(i));
        int steps = 0;
        while (model.canUndo()) {
            model.undo();
            ++steps;
        }
        QCOMPARE(steps, 50);
        QCOMPARE(model.raw(0, 0), u"1"_qs); // the empty start was dropped
        model.redo();
        QCOMPARE(model.raw(0, 0), u"2"_qs);
        model.setRaw(0, 1, u"x"_qs);
        QVERIFY(!model.canRedo());
    }

    void undoRecalculatesFormulas()
    {
        SheetModel model;
        model.setRaw(0, 0, u"1"_qs);
        model.setRaw(0, 1, u"=A1+1"_qs);
        model.setRaw(0, 0, u"5"_qs);
        model.undo();
        QCOMPARE(model.value(0, 1), u"2"_qs);
    }

    // Whoever listens to the history (the toolbar's Undo and Redo) sees
    // both stacks as they are after the step.
    void historySignalSeesTheStacksAfterTheStep()
    {
        SheetModel model;
        model.setRaw(0, 0, u"1"_qs);
        QList<std::pair<bool, bool>> seen;
        connect(&model, &SheetModel::historyChanged, this, [&] {
            seen.append({model.canUndo(), model.canRedo()});
        });
        model.undo();
        model.redo();
        const QList<std::pair<bool, bool>> expected{{false, true}, {true, false}};
        QCOMPARE(seen, expected);
    }

    // Undo walks back through every kind of change to exactly the grid
    // before each one (texts, formats, appended rows), and redo walks forward.
    void undoRedoRestoreEveryState()
    {
        SheetModel model;
        const auto texts = [&model] {
            return QStringList{
                model.raw(0, 0), model.raw(0, 1), model.raw(999, 0), QString::number(model.rowCount()),
                QString::fromUtf8(QJsonDocument(model.format(0, 0)).toJson(QJsonDocument::Compact))};
        };
        QList<QStringList> states{texts()};
        const QList<std::function<void()>> changes{
            [&] { model.setRaw(0, 0, u"2"_qs); },
            [&] { model.setRaw(0, 1, u"=A1*3"_qs); },
            [&] {
                model.formatCells(CellRange::between(0, 0, 1, 1),
                                  [](CellFormat f) { return toggledFlag(f, u"bold"_qs); });
            },
            [&] { model.paste(999, 0, u"7\n8\n9"_qs); },
            [&] { model.clearTexts(CellRange::between(0, 0, 999, 1)); },
        };
        for (const auto &change : changes) {
            change();
            states.append(texts());
        }
        QCOMPARE(states[4][3], u"1002"_qs);
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            model.undo();
            QCOMPARE(texts(), states[i]);
        }
        QCOMPARE(model.value(0, 1), QString());
        for (qsizetype i = 1; i < states.size(); ++i) {
            model.redo();
            QCOMPARE(texts(), states[i]);
        }
        model.undo();
        QCOMPARE(model.value(0, 1), u"6"_qs); // recalculated from the restored texts
    }

    void addRowsLimits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("zero") << 0 << 1000;
        QTest::newRow("too many") << 100001 << 1000;
        QTest::newRow("most") << 100000 << 101000;
        QTest::newRow("some") << 500 << 1500;
    }

    void addRowsLimits()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        SheetModel model;
        model.addRows(count);
        QCOMPARE(model.rowCount(), rows);
        QVERIFY(!model.canUndo());
    }

    void freshSheetSavesThousandEmptyRows()
    {
        SheetModel model;
        const QJsonArray data = storedData(model.gridState());
        QCOMPARE(data.size(), 1000);
        for (const QJsonValue &row : data) {
            QCOMPARE(row.toArray().size(), 26);
            QCOMPARE(row.toArray()[7].toString(u"x"_qs), QString());
        }
    }
    // Each distinct reference in order of first appearance: "range=colour".
    void referenceColours_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("repeat keeps its colour")
            << "=A1+B2*A1" << QStringList{u"A1:A1=#3b82f6"_qs, u"B2:B2=#f97316"_qs};
        QTest::newRow("range and function name")
            << "=SUM(A1:B3)+LOG10(C1)" << QStringList{u"A1:B3=#3b82f6"_qs, u"C1:C1=#f97316"_qs};
        QTest::newRow("reversed range") << "=SUM(B3:A1)" << QStringList{u"A1:B3=#3b82f6"_qs};
        QTest::newRow("not a formula") << "A1+B2" << QStringList{};
        QTest::newRow("ninth wraps") << "=A1+A2+A3+A4+A5+A6+A7+A8+A9"
                                     << QStringList{
                                            u"A1:A1=#3b82f6"_qs, u"A2:A2=#f97316"_qs, u"A3:A3=#a855f7"_qs,
                                            u"A4:A4=#22c55e"_qs, u"A5:A5=#ef4444"_qs, u"A6:A6=#eab308"_qs,
                                            u"A7:A7=#06b6d4"_qs, u"A8:A8=#ec4899"_qs, u"A9:A9=#3b82f6"_qs};
    }

    void referenceColours()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, expected);
        QStringList found;
        for (const ReferenceHighlight &h : referenceHighlights(formula))
            found.append(u"%1%2:%3%4=%5"_qs.arg(QChar(u'A' + h.range.left))
                             .arg(h.range.top + 1)
                             .arg(QChar(u'A' + h.range.right))
                             .arg(h.range.bottom + 1)
                             .arg(h.color.name()));
        QCOMPARE(found, expected);
    }

    void cellCoveredTwiceKeepsFirstColour()
    {
        const QList<ReferenceHighlight> highlights = referenceHighlights(u"=C3+A1:D4"_qs);
        QCOMPARE(highlightAt(highlights, 2, 2)->color.name(), u"#3b82f6"_qs); // C3, also in A1:D4
        QCOMPARE(highlightAt(highlights, 0, 0)->color.name(), u"#f97316"_qs);
        QCOMPARE(highlightAt(highlights, 4, 0), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetsGrid)
#include "test_spreadsheets_grid.moc"

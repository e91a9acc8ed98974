// The spreadsheet editor's costs where a user feels them: one edit on a
// large sheet of formulas, a key press to the repainted grid, opening a
// stored sheet of 100,000 rows to its first paint, scrolling it, and the
// automatic save of it (with the longest stall of the UI thread).

#include "sheetgenerator.h"
#include "testhost.h"

#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "db/database.h"
#include "spreadsheets/editorcontroller.h"
#include "spreadsheets/gridstate.h"
#include "spreadsheets/sheetgridview.h"
#include "spreadsheets/sheetmodel.h"
#include "spreadsheets/spreadsheetstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace Spreadsheets;
using TestSupport::await;

namespace {

struct NullToasts final : Common::Toasts
{
    void success(const QString &) override {}
    void error(const QString &) override {}
    void info(const QString &) override {}
    void offerUndo(Common::UndoableDeletion) override {}
};

// Resident memory of this process in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// 100,000 rows × 26: numbers and text in A to M, formulas reading the same
// row in N to Z; as the stored JSON text.
QByteArray largeStoredSheet()
{
    static const QByteArray text = [] {
        constexpr int kRows = 100000;
        QJsonArray rows;
        for (int row = 0; row < kRows; ++row) {
            const QString r = QString::number(row + 1);
            QJsonArray cells;
            for (int col = 0; col < 13; ++col)
                cells.append(col % 4 == 3 ? QStringLiteral("item %1").arg(row)
                                          : QString::number((row * 31 + col * 7) % 1000));
            for (int col = 13; col < 26; ++col) {
                switch (col % 4) {
                case 0:
                    cells.append(QStringLiteral("=A%1+B%1").arg(r));
                    break;
                case 1:
                    cells.append(QStringLiteral("=SUM(A%1:C%1)").arg(r));
                    break;
                case 2:
                    cells.append(QStringLiteral("=ROUND(E%1/3, 2)").arg(r));
                    break;
                default:
                    cells.append(QStringLiteral("=IF(F%1>500,\"high\",\"low\")").arg(r));
                }
            }
            rows.append(cells);
        }
        return QJsonDocument(rows).toJson(QJsonDocument::Compact);
    }();
    return text;
}

GridState formulaSheet96k(bool forwardReference)
{
    // 3,840 rows × 25 formulas = 96,000 formulas.
    Formula::Sheet cells = FormulaBench::rowPatternSheet(3840);
    if (forwardReference)
        cells.setCell(0, 25, QStringLiteral("=B3840"), QStringLiteral("=B3840"));
    return gridOf(cells);
}

// One edit of a number on a 96k-formula sheet through the grid's model
// (undo snapshot, recalculation, change signals), with and without one
// formula reading a later formula cell.
void BM_EditOneCell96kFormulas(benchmark::State &state)
{
    SheetModel model;
    model.loadStored(formulaSheet96k(state.range(0) != 0));
    int i = 0;
    for (auto _ : state)
        model.setRaw(1900, 0, QString::number(++i % 100));
}
BENCHMARK(BM_EditOneCell96kFormulas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same edit on the calculator alone.
void BM_CalculatorEdit96kFormulas(benchmark::State &state)
{
    Formula::SheetCalculator calculator =
        Formula::SheetCalculator::fromLoadedSheet(formulaSheet96k(state.range(0) != 0).cells);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator.setCell(1900, 0, QString::number(++i % 100)));
}
BENCHMARK(BM_CalculatorEdit96kFormulas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing a number into A1 of a 1000 × 26 sheet whose 25,000 formulas all
// read A1: the key press, the commit (Enter) and the repaint of the grid.
void BM_KeyToRepaint25kDependents(benchmark::State &state)
{
    Formula::Sheet cells(kDefaultRowCount);
    cells.setCell(0, 0, QStringLiteral("1"), QStringLiteral("1"));
    for (int row = 0; row < kDefaultRowCount; ++row)
        for (int col = 1; col < Formula::ColumnCount; ++col) {
            const QString formula = QStringLiteral("=A1+%1").arg(row * 26 + col);
            cells.setCell(row, col, formula, formula);
        }
    SheetModel model;
    model.loadStored(gridOf(cells));
    SheetGridView grid(&model);
    grid.resize(1200, 700);
    grid.show();
    grid.setFocus();
    QApplication::processEvents();
    int digit = 0;
    for (auto _ : state) {
        digit = digit % 9 + 1;
        grid.selectCell(0, 0);
        QTest::keyClick(&grid, char('0' + digit));
        QLineEdit *editor = grid.delegate().openEditor();
        if (!editor || !editor->isVisible()) {
            qWarning("no editor: focus %s", QApplication::focusWidget()
                                                ? QApplication::focusWidget()->metaObject()->className()
                                                : "-");
            continue;
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the commit runs on the next turn
        benchmark::DoNotOptimize(grid.viewport()->grab());
    }
    if (model.value(0, 1) != QString::number(digit + 1))
        state.SkipWithError("A1's dependents were not recalculated");
}
BENCHMARK(BM_KeyToRepaint25kDependents)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the stored JSON text to the first painted grid; the steps are
// reported as counters (ms): parse (the database worker in the app), read
// (stored form to grid) and calculate (recalculation, dependents) both on a
// pool thread in the app, and ui (the model takes the prepared sheet, the
// grid is laid out and painted: the only part on the UI thread).
void BM_Open100kRowsToFirstPaint(benchmark::State &state)
{
    const QByteArray text = largeStoredSheet();
    double parseMs = 0, readMs = 0, calculateMs = 0, paintMs = 0, memory = 0;
    const double before = residentMiB();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QJsonArray data = QJsonDocument::fromJson(text).array();
        parseMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        const GridState grid = readStoredData(data);
        readMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        Formula::SheetCalculator calculator = Formula::SheetCalculator::fromLoadedSheet(grid.cells);
        calculateMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        SheetModel model;
        model.load(std::move(calculator), grid.formats);
        SheetGridView view(&model);
        view.resize(1200, 700);
        view.show();
        benchmark::DoNotOptimize(view.grab());
        paintMs += timer.nsecsElapsed() / 1e6;
        memory = residentMiB() - before;
    }
    const double n = double(state.iterations());
    state.counters["parse_ms"] = parseMs / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["calculate_ms"] = calculateMs / n;
    state.counters["ui_ms"] = paintMs / n;
    state.counters["rss_growth_MiB"] = memory;
}
BENCHMARK(BM_Open100kRowsToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Scrolling that sheet by one page and repainting (one frame).
void BM_ScrollPage100kRows(benchmark::State &state)
{
    SheetModel model;
    model.loadStored(readStoredData(QJsonDocument::fromJson(largeStoredSheet()).array()));
    SheetGridView view(&model);
    view.resize(1200, 700);
    view.show();
    QScrollBar *bar = view.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_ScrollPage100kRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The automatic save of that sheet through the editor's controller into a
// real database: the whole save, and the longest time the UI thread did not
// get to run a 1 ms timer meanwhile (counter ui_stall_ms), and the
// one-cell edit before each save (edit_ms: it copies the whole grid when a
// save still shares it).
void BM_Autosave100kRows(benchmark::State &state)
{
    TestSupport::TestHost host;
    host.openDatabase();
    NullToasts toasts;
    const QString userId = Db::newId();
    await(host.db().execute(
        QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'bench@example.com')"),
        Common::sqlValues(userId)));
    SpreadsheetStore store(host.db());
    const Spreadsheet workbook = await(store.createSpreadsheet(userId, QStringLiteral("Big"), std::nullopt));
    EditorController controller(host.db(), toasts, workbook);
    await(controller.open());
    controller.model().loadStored(readStoredData(QJsonDocument::fromJson(largeStoredSheet()).array()));
    double stall = 0;
    double edit = 0;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer editTimer;
        editTimer.start();
        controller.model().setRaw(0, 0, QString::number(++i)); // something to save
        edit = std::max(edit, editTimer.nsecsElapsed() / 1e6);
        QElapsedTimer sinceTick;
        sinceTick.start();
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        await(controller.saveNow());
        stall = std::max(stall, longest);
    }
    state.counters["ui_stall_ms"] = stall;
    state.counters["edit_ms"] = edit;
    if (controller.isUnsaved())
        state.SkipWithError("the save failed");
}
BENCHMARK(BM_Autosave100kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

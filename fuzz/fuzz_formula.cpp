// The formula engine on random formulas over a small random sheet: every
// formula evaluates without crashing, and the incremental recalculation after
// edits shows exactly what a full recalculation of the same sheet shows.
//
// Input: lines. The first 16 fill a 4 x 4 block (A1:D4) of a 6-row sheet;
// each later line is an edit "<cell index 0-15><text>" applied one by one.
#include "formula/engine.h"
#include "formula/sheetcalculator.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kBlock = 4;

Formula::CellPos blockCell(int n)
{
    return {(n / kBlock) % kBlock, n % kBlock};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0; // long inputs only slow the search down
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))
            .split(QLatin1Char('\n'));
    Formula::Sheet sheet(6);
    for (int n = 0; n < kBlock * kBlock && n < lines.size(); ++n) {
        const Formula::CellPos at = blockCell(n);
        sheet.setCell(at.row, at.col, lines[n], lines[n]);
    }
    for (int n = 0; n < kBlock * kBlock && n < lines.size(); ++n) {
        if (Formula::isFormulaText(lines[n]))
            Formula::evaluateFormula(lines[n], sheet);
    }

    Formula::SheetCalculator calculator = Formula::SheetCalculator::fromLoadedSheet(sheet);
    for (qsizetype n = kBlock * kBlock; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (line.isEmpty())
            continue;
        const Formula::CellPos at = blockCell(line.front().unicode() % (kBlock * kBlock));
        calculator.setCell(at.row, at.col, line.mid(1));
        if (calculator.display() != Formula::recalculateSheet(calculator.state()))
            std::abort(); // the incremental result differs from the full one
    }
    return 0;
}

#include "formula/engine.h"

#include "formula/cellreader.h"
#include "formula/programmemo.h"
#include "formula/recalculation.h"

namespace Formula {

namespace {

// The grid recalculates the same sheet after every edit: its unchanged
// formulas keep their parsed form between calls.
ProgramMemo &threadMemo()
{
    thread_local ProgramMemo memo;
    return memo;
}

} // namespace

QString evaluateFormula(QStringView formula, const Sheet &sheet)
{
    const SheetReader cells(sheet);
    return compileFormula(formula.toString())->evaluate(Context{cells}).text;
}

Sheet recalculateSheet(const Sheet &sheet, const SheetSet *book)
{
    const QVector<QString> &raws = sheet.raws();
    const QVector<QString> &values = sheet.values();
    const CellPrograms &programs = threadMemo().programsFor(raws);
    std::vector<int> formulas;
    bool plainStale = false;
    for (int i = 0; i < raws.size(); ++i) {
        if (programs[size_t(i)])
            formulas.push_back(i);
        else if (!plainStale && values.at(i) != raws.at(i))
            plainStale = true;
    }
    if (formulas.empty() && !plainStale)
        return sheet;

    bool multiPass = false;
    for (const int index : formulas) {
        if (readsForward(index, programs[size_t(index)], programs, sheet.rowCount())) {
            multiPass = true;
            break;
        }
    }
    WorkingSheet workingSheet(sheet.rowCount(), startingValues(raws, values, programs, multiPass));
    workingSheet.setBook(book);
    runPasses(workingSheet, formulas, programs, multiPass);

    Sheet result = sheet;
    result.setValues(workingSheet.values());
    return result;
}

} // namespace Formula

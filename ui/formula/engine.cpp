#include "formula/engine.h"

#include "formula/cellreader.h"
#include "formula/programcache.h"
#include "formula/recalculation.h"

namespace Formula {

namespace {

// Parsed formulas survive between calls; a sheet of this many distinct
// formulas is far beyond any real one, so dropping them all then is rare.
constexpr qsizetype CacheLimit = 400000;

ProgramCache& threadCache()
{
    thread_local ProgramCache cache;
    return cache;
}

} // namespace

QString evaluateFormula(QStringView formula, const Sheet& sheet)
{
    return compileFormula(formula)->evaluate(SheetReader(sheet)).text;
}

Sheet recalculateSheet(const Sheet& sheet)
{
    ProgramCache& cache = threadCache();
    if (cache.size() > CacheLimit)
        cache.clear();

    const QVector<QString>& raws = sheet.raws();
    const QVector<QString>& values = sheet.values();
    CellPrograms programs(size_t(raws.size()), nullptr);
    std::vector<int> formulas;
    bool plainStale = false;
    for (int i = 0; i < raws.size(); ++i) {
        const QString& raw = raws.at(i);
        if (isFormulaText(raw)) {
            programs[size_t(i)] = cache.get(raw);
            formulas.push_back(i);
        } else if (!plainStale && values.at(i) != raw) {
            plainStale = true;
        }
    }
    if (formulas.empty() && !plainStale)
        return sheet;

    QVector<QString> working = values;
    if (plainStale) {
        for (int i = 0; i < raws.size(); ++i) {
            if (!programs[size_t(i)] && working.at(i) != raws.at(i))
                working[i] = raws.at(i);
        }
    }
    WorkingSheet workingSheet(sheet.rowCount(), std::move(working));
    bool multiPass = false;
    for (const int index : formulas) {
        if (readsForward(index, *programs[size_t(index)], programs, sheet.rowCount())) {
            multiPass = true;
            break;
        }
    }
    runPasses(workingSheet, formulas, programs, multiPass);

    Sheet result = sheet;
    result.setValues(workingSheet.values());
    return result;
}

} // namespace Formula

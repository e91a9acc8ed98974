#include "sheetgenerator.h"

#include "formula/engine.h"
#include "formula/sheetcalculator.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Formula;

// Rows of the two sheet sizes: 1000 x 26 (25,000 formulas) and 3846 x 26 (~96,000).
static void sheetSizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(1000)->Arg(3846)->Unit(benchmark::kMillisecond);
}

// Opening a sheet in the grid: parse every formula (cold, the calculator
// has its own cache) and compute the shown values.
static void BM_LoadFreshSheet(benchmark::State &state)
{
    const Sheet loaded = FormulaBench::rowPatternSheet(int(state.range(0)));
    for (auto _ : state) {
        auto calculator = std::make_unique<SheetCalculator>(SheetCalculator::fromLoadedSheet(loaded));
        benchmark::DoNotOptimize(calculator->displayValue(0, 25));
        state.PauseTiming(); // closing the sheet is not part of opening it
        calculator.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFreshSheet)->Apply(sheetSizes);

// The same sheet where no formula can stand for the one below it: every
// formula text is parsed on its own.
static void BM_LoadFreshSheetEveryRowParsed(benchmark::State &state)
{
    const Sheet loaded = FormulaBench::rowPatternSheet(int(state.range(0)), true);
    for (auto _ : state) {
        auto calculator = std::make_unique<SheetCalculator>(SheetCalculator::fromLoadedSheet(loaded));
        benchmark::DoNotOptimize(calculator->displayValue(0, 25));
        state.PauseTiming();
        calculator.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFreshSheetEveryRowParsed)->Apply(sheetSizes);

// The stateless full recalculation with formulas already parsed once.
static void BM_RecalculateSheet(benchmark::State &state)
{
    const Sheet loaded = FormulaBench::rowPatternSheet(int(state.range(0)));
    benchmark::DoNotOptimize(recalculateSheet(loaded)); // parse outside the timing
    for (auto _ : state) {
        Sheet result = recalculateSheet(loaded);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RecalculateSheet)->Apply(sheetSizes);

// One keystroke: a new number in A1, shown values brought up to date.
static void BM_ChangeA1(benchmark::State &state)
{
    SheetCalculator calculator =
        SheetCalculator::fromLoadedSheet(FormulaBench::rowPatternSheet(int(state.range(0))));
    calculator.setCell(0, 0, QStringLiteral("1")); // builds the dependents once
    const QString values[] = {QStringLiteral("17"), QStringLiteral("63.5")};
    int flip = 0;
    for (auto _ : state) {
        auto changed = calculator.setCell(0, 0, values[flip ^= 1]);
        benchmark::DoNotOptimize(changed);
    }
    state.SetLabel("cells re-evaluated per change: row 1");
}
BENCHMARK(BM_ChangeA1)->Arg(1000)->Arg(3846)->Unit(benchmark::kMicrosecond);

// The first edit after loading also builds the dependents lists.
static void BM_FirstChangeAfterLoad(benchmark::State &state)
{
    const Sheet loaded = FormulaBench::rowPatternSheet(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto calculator = std::make_unique<SheetCalculator>(SheetCalculator::fromLoadedSheet(loaded));
        state.ResumeTiming();
        auto changed = calculator->setCell(0, 0, QStringLiteral("17"));
        benchmark::DoNotOptimize(changed);
        state.PauseTiming();
        calculator.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstChangeAfterLoad)->Arg(1000)->Arg(3846)->Unit(benchmark::kMillisecond);

// A forward chain of 10,000 formulas: three passes.
static void BM_ForwardChainRecalculate(benchmark::State &state)
{
    const Sheet chain = FormulaBench::forwardChainSheet(10000);
    benchmark::DoNotOptimize(recalculateSheet(chain));
    for (auto _ : state) {
        Sheet result = recalculateSheet(chain);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ForwardChainRecalculate)->Unit(benchmark::kMillisecond);

static void BM_ForwardChainChangeTail(benchmark::State &state)
{
    SheetCalculator calculator = SheetCalculator::fromLoadedSheet(FormulaBench::forwardChainSheet(10000));
    const QString values[] = {QStringLiteral("5"), QStringLiteral("6")};
    int flip = 0;
    for (auto _ : state) {
        auto changed = calculator.setCell(10000, 0, values[flip ^= 1]);
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_ForwardChainChangeTail)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

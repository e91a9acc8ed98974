#include "formula/functionsupport.h"

#include <algorithm>
#include <map>

namespace Formula {

namespace {

Value average(const Args &args)
{
    double total = 0;
    long count = 0;
    if (!forEachNumberOfAll(args, [&](double n) {
            total += n;
            ++count;
        }))
        return Value::error();
    return count == 0 ? Value::error() : numberResult(total / double(count));
}

template <bool Largest> Value extreme(const Args &args)
{
    std::optional<double> best;
    if (!forEachNumberOfAll(args, [&](double n) {
            if (!best || (Largest ? n > *best : n < *best))
                best = n;
        }))
        return Value::error();
    return Value::number(best.value_or(0));
}

// COUNT: numbers, also in texts that read as numbers; errors are not counted and do not fail.
Value count(const Args &args)
{
    long total = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args.isMissing(i))
            continue;
        const auto grid = args.grid(i);
        if (!grid)
            continue;
        for (int row = 0; row < grid->rows(); ++row) {
            for (int col = 0; col < grid->cols(); ++col) {
                if (!grid->isReference() && grid->at(row, col).isBoolean())
                    ++total;
                else if (grid->numberAt(row, col))
                    ++total;
            }
        }
    }
    return Value::number(double(total));
}

Value countA(const Args &args)
{
    long total = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args.isMissing(i))
            continue;
        const auto grid = args.grid(i);
        if (!grid) {
            ++total; // an error value is a value
            continue;
        }
        for (int row = 0; row < grid->rows(); ++row) {
            for (int col = 0; col < grid->cols(); ++col) {
                if (!grid->at(row, col).isEmpty())
                    ++total;
            }
        }
    }
    return Value::number(double(total));
}

Value countBlank(const Args &args)
{
    const auto grid = args.grid(0);
    if (!grid)
        return Value::error();
    long total = 0;
    for (int row = 0; row < grid->rows(); ++row) {
        for (int col = 0; col < grid->cols(); ++col) {
            const Value value = grid->at(row, col);
            if (value.isEmpty() || (value.isText() && value.textValue().isEmpty()))
                ++total;
        }
    }
    return Value::number(double(total));
}

Value median(const Args &args)
{
    auto numbers = numbersOf(args);
    if (!numbers || numbers->empty())
        return Value::error();
    std::sort(numbers->begin(), numbers->end());
    const size_t n = numbers->size();
    return numberResult(n % 2 ? (*numbers)[n / 2] : ((*numbers)[n / 2 - 1] + (*numbers)[n / 2]) / 2);
}

// The most frequent number; of equally frequent ones the first met. No repeated number is an error.
Value mode(const Args &args)
{
    const auto numbers = numbersOf(args);
    if (!numbers)
        return Value::error();
    std::map<double, int> counts;
    for (const double n : *numbers)
        ++counts[n];
    std::optional<double> best;
    int bestCount = 1;
    for (const double n : *numbers) {
        if (counts[n] > bestCount) {
            bestCount = counts[n];
            best = n;
        }
    }
    return best ? Value::number(*best) : Value::error();
}

template <bool Largest> Value kth(const Args &args)
{
    auto numbers = numbersOf(args, 0, 1);
    const auto k = args.number(1);
    if (!numbers || !k)
        return Value::error();
    const double rank = std::ceil(*k);
    if (rank < 1 || rank > double(numbers->size()))
        return Value::error();
    std::sort(numbers->begin(), numbers->end());
    const size_t index = size_t(rank) - 1;
    return Value::number(Largest ? (*numbers)[numbers->size() - 1 - index] : (*numbers)[index]);
}

// Variance of the sample (population when Population), by two passes for accuracy.
template <bool Population> std::optional<double> variance(const Args &args)
{
    const auto numbers = numbersOf(args);
    const size_t n = numbers ? numbers->size() : 0;
    if (!numbers || n < (Population ? 1u : 2u))
        return std::nullopt;
    double mean = 0;
    for (const double x : *numbers)
        mean += x;
    mean /= double(n);
    double squares = 0;
    for (const double x : *numbers)
        squares += (x - mean) * (x - mean);
    return squares / double(Population ? n : n - 1);
}

template <bool Population> Value var(const Args &args)
{
    const auto v = variance<Population>(args);
    return v ? numberResult(*v) : Value::error();
}

template <bool Population> Value stdev(const Args &args)
{
    const auto v = variance<Population>(args);
    return v ? numberResult(std::sqrt(*v)) : Value::error();
}

// RANK(x, ref, order): 1 for the largest (order 0) or the smallest (order not 0).
Value rank(const Args &args)
{
    const auto x = args.number(0);
    const auto numbers = numbersOf(args, 1, 2);
    const auto order = args.numberOr(2, 0);
    if (!x || !numbers || !order)
        return Value::error();
    long position = 1;
    bool found = false;
    for (const double n : *numbers) {
        if (n == *x)
            found = true;
        else if (*order == 0 ? n > *x : n < *x)
            ++position;
    }
    return found ? Value::number(double(position)) : Value::error();
}

// The ...IFS functions: pairs of (range, criterion) from argument `first`;
// calls visit(row, col) for each position where all criteria hold.
template <typename Visit> bool forEachMatch(const Args &args, int first, int rows, int cols, Visit &&visit)
{
    std::vector<std::pair<Grid, Criterion>> tests;
    for (int i = first; i + 1 < args.size(); i += 2) {
        const auto grid = args.grid(i);
        if (!grid || grid->rows() != rows || grid->cols() != cols)
            return false;
        const Value criterion = args.value(i + 1);
        if (criterion.isError())
            return false;
        tests.emplace_back(*grid, Criterion(criterion));
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const bool all = std::all_of(tests.begin(), tests.end(), [&](const auto &test) {
                return test.second.matches(test.first.at(row, col));
            });
            if (all)
                visit(row, col);
        }
    }
    return true;
}

// COUNTIF(range, criterion) and COUNTIFS(range1, criterion1, ...).
Value countIfs(const Args &args)
{
    if (args.size() % 2 != 0)
        return Value::error();
    const auto grid = args.grid(0);
    if (!grid)
        return Value::error();
    long total = 0;
    if (!forEachMatch(args, 0, grid->rows(), grid->cols(), [&](int, int) { ++total; }))
        return Value::error();
    return Value::number(double(total));
}

enum class Fold : quint8 { Sum, Average, Max, Min };

// Folds the numbers of `values` at the positions matching the criteria.
Value foldMatching(const Args &args, const Grid &values, int firstCriterion, Fold fold)
{
    double total = 0;
    long counted = 0;
    std::optional<double> best;
    bool failed = false;
    const bool ok = forEachMatch(args, firstCriterion, values.rows(), values.cols(), [&](int row, int col) {
        if (values.errorAt(row, col)) {
            failed = true;
            return;
        }
        const Value value = values.at(row, col);
        if (!value.isNumber())
            return;
        const double n = value.numberValue();
        total += n;
        ++counted;
        if (!best || (fold == Fold::Max ? n > *best : n < *best))
            best = n;
    });
    if (!ok || failed)
        return Value::error();
    switch (fold) {
    case Fold::Sum:
        return numberResult(total);
    case Fold::Average:
        return counted ? numberResult(total / double(counted)) : Value::error();
    case Fold::Max:
    case Fold::Min:
        return Value::number(best.value_or(0));
    }
    return Value::error();
}

// SUMIF(range, criterion, [sum range]) and AVERAGEIF: the values range has the criteria range's shape.
template <Fold F> Value foldIf(const Args &args)
{
    const auto criteria = args.grid(0);
    if (!criteria)
        return Value::error();
    std::optional<Grid> values = args.isMissing(2) ? criteria : args.grid(2);
    if (!values)
        return Value::error();
    // A sum range of another size counts from its top-left cell in the criteria range's shape.
    if (values->rows() != criteria->rows() || values->cols() != criteria->cols()) {
        if (!values->isReference())
            return Value::error();
        values = values->resized(criteria->rows(), criteria->cols());
    }
    double total = 0;
    long counted = 0;
    const Value criterionValue = args.value(1);
    if (criterionValue.isError())
        return Value::error();
    const Criterion criterion(criterionValue);
    for (int row = 0; row < criteria->rows(); ++row) {
        for (int col = 0; col < criteria->cols(); ++col) {
            if (!criterion.matches(criteria->at(row, col)))
                continue;
            if (values->errorAt(row, col))
                return Value::error();
            const Value value = values->at(row, col);
            if (!value.isNumber())
                continue;
            total += value.numberValue();
            ++counted;
        }
    }
    if (F == Fold::Average)
        return counted ? numberResult(total / double(counted)) : Value::error();
    return numberResult(total);
}

// SUMIFS(values, range1, criterion1, ...), AVERAGEIFS, MAXIFS, MINIFS.
template <Fold F> Value foldIfs(const Args &args)
{
    if (args.size() % 2 != 1)
        return Value::error();
    const auto values = args.grid(0);
    if (!values)
        return Value::error();
    return foldMatching(args, *values, 1, F);
}

const FunctionDef functions[] = {
    {"AVERAGE", 1, -1, average},
    {"AVG", 1, -1, average},
    {"MIN", 0, -1, extreme<false>},
    {"MAX", 0, -1, extreme<true>},
    {"COUNT", 0, -1, count},
    {"COUNTA", 1, -1, countA},
    {"COUNTBLANK", 1, 1, countBlank},
    {"MEDIAN", 1, -1, median},
    {"MODE", 1, -1, mode},
    {"MODE.SNGL", 1, -1, mode},
    {"LARGE", 2, 2, kth<true>},
    {"SMALL", 2, 2, kth<false>},
    {"VAR", 1, -1, var<false>},
    {"VAR.S", 1, -1, var<false>},
    {"VARP", 1, -1, var<true>},
    {"VAR.P", 1, -1, var<true>},
    {"STDEV", 1, -1, stdev<false>},
    {"STDEV.S", 1, -1, stdev<false>},
    {"STDEVP", 1, -1, stdev<true>},
    {"STDEV.P", 1, -1, stdev<true>},
    {"RANK", 2, 3, rank},
    {"RANK.EQ", 2, 3, rank},
    {"COUNTIF", 2, 2, countIfs},
    {"COUNTIFS", 2, -1, countIfs},
    {"SUMIF", 2, 3, foldIf<Fold::Sum>},
    {"AVERAGEIF", 2, 3, foldIf<Fold::Average>},
    {"SUMIFS", 3, -1, foldIfs<Fold::Sum>},
    {"AVERAGEIFS", 3, -1, foldIfs<Fold::Average>},
    {"MAXIFS", 3, -1, foldIfs<Fold::Max>},
    {"MINIFS", 3, -1, foldIfs<Fold::Min>},
};

} // namespace

std::span<const FunctionDef> statisticFunctions()
{
    return functions;
}

} // namespace Formula

#include "formula/functionsupport.h"

#include "formula/numbertext.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace Formula {

namespace {

// x with the noise of binary arithmetic below 15 significant digits removed,
// so that rounding 0.29*100 up does not give 30 (its binary value is 28.999...).
double cleaned(double x)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", x);
    return std::strtod(buffer, nullptr);
}

template <double (*F)(double)> Value unary(const Args &args)
{
    const auto x = args.number(0);
    return x ? numberResult(F(*x)) : Value::error();
}

Value sum(const Args &args)
{
    double total = 0;
    if (!forEachNumberOfAll(args, [&](double n) { total += n; }))
        return Value::error();
    return numberResult(total);
}

Value product(const Args &args)
{
    double total = 1;
    bool any = false;
    if (!forEachNumberOfAll(args, [&](double n) {
            total *= n;
            any = true;
        }))
        return Value::error();
    return numberResult(any ? total : 0);
}

Value sumSquares(const Args &args)
{
    double total = 0;
    if (!forEachNumberOfAll(args, [&](double n) { total += n * n; }))
        return Value::error();
    return numberResult(total);
}

Value power(const Args &args)
{
    const auto base = args.number(0);
    const auto exponent = args.numberOr(1, 2);
    if (!base || !exponent || (*base == 0 && *exponent <= 0))
        return Value::error();
    return numberResult(std::pow(*base, *exponent));
}

// Rounds half away from zero at `digits` decimals (negative: tens, hundreds ...).
double roundHalfAway(double x, int digits)
{
    const double scale = std::pow(10.0, std::abs(digits));
    const double scaled = cleaned(digits >= 0 ? x * scale : x / scale);
    const double rounded = std::copysign(std::floor(std::fabs(scaled) + 0.5), scaled);
    return digits >= 0 ? rounded / scale : rounded * scale;
}

Value round(const Args &args)
{
    const auto x = args.number(0);
    const auto digits = args.numberOr(1, 0);
    if (!x || !digits || *digits > 100 || *digits < -300)
        return Value::error();
    const int d = int(std::trunc(*digits));
    if (d < 0)
        return numberResult(roundHalfAway(*x, d));
    // The exact binary value decides, and the decimals are kept as written: ROUND(2,2) shows 2.00.
    const QString shown = toFixedText(*x, d);
    return Value::number(readLeadingNumber(QStringView(shown)).value_or(0), shown);
}

template <bool Up> Value roundDirected(const Args &args)
{
    const auto x = args.number(0);
    const auto digits = args.numberOr(1, 0);
    if (!x || !digits || std::fabs(*digits) > 300)
        return Value::error();
    const int d = int(std::trunc(*digits));
    const double scale = std::pow(10.0, std::abs(d));
    const double scaled = cleaned(d >= 0 ? *x * scale : *x / scale);
    const double magnitude = Up ? std::ceil(std::fabs(scaled)) : std::floor(std::fabs(scaled));
    const double result = std::copysign(magnitude, scaled);
    return numberResult(d >= 0 ? result / scale : result * scale);
}

Value mod(const Args &args)
{
    const auto a = args.number(0);
    const auto b = args.number(1);
    if (!a || !b || *b == 0)
        return Value::error();
    return numberResult(cleaned(*a - *b * std::floor(cleaned(*a / *b))));
}

Value quotient(const Args &args)
{
    const auto a = args.number(0);
    const auto b = args.number(1);
    if (!a || !b || *b == 0)
        return Value::error();
    return numberResult(std::trunc(cleaned(*a / *b)));
}

template <bool Floor> Value toMultiple(const Args &args)
{
    const auto x = args.number(0);
    const auto significance = args.numberOr(1, 1);
    if (!x || !significance)
        return Value::error();
    double s = *significance;
    if (args.isMissing(1) && *x < 0)
        s = -1;
    if (s == 0)
        return Value::number(0);
    if (*x > 0 && s < 0)
        return Value::error();
    const double steps = cleaned(*x / s);
    return numberResult((Floor ? std::floor(steps) : std::ceil(steps)) * s);
}

// FLOOR.MATH and CEILING.MATH: to a multiple of |significance|, negative numbers toward -infinity /
// +infinity.
template <bool Floor> Value toMultipleMath(const Args &args)
{
    const auto x = args.number(0);
    const auto significance = args.numberOr(1, 1);
    const auto mode = args.numberOr(2, 0);
    if (!x || !significance || !mode)
        return Value::error();
    const double s = std::fabs(*significance);
    if (s == 0)
        return Value::number(0);
    const double steps = cleaned(*x / s);
    double result = Floor ? std::floor(steps) : std::ceil(steps);
    if (*mode != 0 && *x < 0)
        result = Floor ? std::ceil(steps) : std::floor(steps);
    return numberResult(result * s);
}

Value trunc(const Args &args)
{
    const auto x = args.number(0);
    const auto digits = args.numberOr(1, 0);
    if (!x || !digits)
        return Value::error();
    const int d = int(std::trunc(*digits));
    const double scale = std::pow(10.0, std::abs(d));
    const double scaled = cleaned(d >= 0 ? *x * scale : *x / scale);
    return numberResult(d >= 0 ? std::trunc(scaled) / scale : std::trunc(scaled) * scale);
}

template <bool Even> Value evenOdd(const Args &args)
{
    const auto x = args.number(0);
    if (!x)
        return Value::error();
    const double magnitude = std::ceil(cleaned(std::fabs(*x)));
    double result = magnitude;
    const bool isEven = std::fmod(magnitude, 2) == 0;
    if (Even != isEven)
        result += 1;
    if (!Even && result == 0)
        result = 1;
    return numberResult(std::copysign(result, *x == 0 ? 1.0 : *x));
}

Value log(const Args &args)
{
    const auto x = args.number(0);
    const auto base = args.numberOr(1, 10);
    if (!x || !base || *x <= 0 || *base <= 0 || *base == 1)
        return Value::error();
    return numberResult(std::log(*x) / std::log(*base));
}

Value pi(const Args &)
{
    return Value::number(std::numbers::pi);
}

Value atan2(const Args &args)
{
    const auto x = args.number(0);
    const auto y = args.number(1);
    if (!x || !y || (*x == 0 && *y == 0))
        return Value::error();
    return numberResult(std::atan2(*y, *x));
}

Value fact(const Args &args)
{
    const auto n = args.number(0);
    if (!n || *n < 0)
        return Value::error();
    double result = 1;
    for (int k = 2; k <= int(std::floor(*n)) && std::isfinite(result); ++k)
        result *= k;
    return numberResult(result);
}

// SUMPRODUCT: arrays of one size multiplied element by element and added;
// cells that are no numbers count as 0.
Value sumProduct(const Args &args)
{
    std::vector<Grid> grids;
    for (int i = 0; i < args.size(); ++i) {
        const auto grid = args.grid(i);
        if (!grid)
            return Value::error();
        if (!grids.empty() && (grid->rows() != grids.front().rows() || grid->cols() != grids.front().cols()))
            return Value::error();
        grids.push_back(*grid);
    }
    double total = 0;
    for (int row = 0; row < grids.front().rows(); ++row) {
        for (int col = 0; col < grids.front().cols(); ++col) {
            double term = 1;
            for (const Grid &grid : grids) {
                const Value value = grid.at(row, col);
                if (value.isError())
                    return Value::error();
                term *= value.isNumber() ? value.numberValue() : 0;
            }
            total += term;
        }
    }
    return numberResult(total);
}

const FunctionDef functions[] = {
    {"SUM", 0, -1, sum},
    {"PRODUCT", 0, -1, product},
    {"SUMSQ", 0, -1, sumSquares},
    {"SUMPRODUCT", 1, -1, sumProduct},
    {"ABS", 1, 1, unary<(+[](double x) { return std::fabs(x); })>},
    {"SQRT", 1, 1, unary<(+[](double x) { return x >= 0 ? std::sqrt(x) : std::nan(""); })>},
    {"POWER", 1, 2, power},
    {"POW", 1, 2, power},
    {"ROUND", 1, 2, round},
    {"ROUNDUP", 1, 2, roundDirected<true>},
    {"ROUNDDOWN", 1, 2, roundDirected<false>},
    {"TRUNC", 1, 2, trunc},
    {"INT", 1, 1, unary<(+[](double x) { return std::floor(cleaned(x)); })>},
    {"MOD", 2, 2, mod},
    {"QUOTIENT", 2, 2, quotient},
    {"FLOOR", 1, 2, toMultiple<true>},
    {"CEILING", 1, 2, toMultiple<false>},
    {"FLOOR.MATH", 1, 3, toMultipleMath<true>},
    {"CEILING.MATH", 1, 3, toMultipleMath<false>},
    {"EVEN", 1, 1, evenOdd<true>},
    {"ODD", 1, 1, evenOdd<false>},
    {"SIGN", 1, 1, unary<(+[](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); })>},
    {"EXP", 1, 1, unary<(+[](double x) { return std::exp(x); })>},
    {"LN", 1, 1, unary<(+[](double x) { return x > 0 ? std::log(x) : std::nan(""); })>},
    {"LOG", 1, 2, log},
    {"LOG10", 1, 1, unary<(+[](double x) { return x > 0 ? std::log10(x) : std::nan(""); })>},
    {"PI", 0, 0, pi},
    {"SIN", 1, 1, unary<(+[](double x) { return std::sin(x); })>},
    {"COS", 1, 1, unary<(+[](double x) { return std::cos(x); })>},
    {"TAN", 1, 1, unary<(+[](double x) { return std::tan(x); })>},
    {"ASIN", 1, 1, unary<(+[](double x) { return std::asin(x); })>},
    {"ACOS", 1, 1, unary<(+[](double x) { return std::acos(x); })>},
    {"ATAN", 1, 1, unary<(+[](double x) { return std::atan(x); })>},
    {"ATAN2", 2, 2, atan2},
    {"RADIANS", 1, 1, unary<(+[](double x) { return x * std::numbers::pi / 180; })>},
    {"DEGREES", 1, 1, unary<(+[](double x) { return x * 180 / std::numbers::pi; })>},
    {"FACT", 1, 1, fact},
};

} // namespace

std::span<const FunctionDef> mathFunctions()
{
    return functions;
}

} // namespace Formula

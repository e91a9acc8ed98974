#pragma once

#include "formula/expression.h"

#include <QRegularExpression>

#include <cmath>
#include <span>
#include <vector>

// What the function library shares: reading arguments as lists of numbers,
// criteria of the ...IF functions, results.
namespace Formula {

// The functions of each group, registered by findFunction.
std::span<const FunctionDef> mathFunctions();
std::span<const FunctionDef> statisticFunctions();
std::span<const FunctionDef> logicFunctions();
std::span<const FunctionDef> lookupFunctions();
std::span<const FunctionDef> textFunctions();
std::span<const FunctionDef> dateFunctions();
std::span<const FunctionDef> financeFunctions();

// A finite number, or the error (overflow, not a number).
inline Value numberResult(double number)
{
    return std::isfinite(number) ? Value::number(number) : Value::error();
}

// Calls visit(number) for every number argument i holds, as SUM reads it:
// in references and arrays the cells that read as (loose) numbers, skipping
// texts, booleans and empty cells; a value written in place must read as a
// number. Returns false when the argument holds an error.
template <typename Visit> bool forEachNumber(const Args &args, int i, Visit &&visit)
{
    if (args.isMissing(i)) {
        if (i < args.size())
            visit(0.0); // SUM(1,,2): a left-out argument counts as 0
        return true;
    }
    const std::optional<Grid> grid = args.grid(i);
    if (!grid)
        return false;
    if (!grid->isReference() && grid->rows() == 1 && grid->cols() == 1) {
        const auto number = toNumber(grid->at(0, 0));
        if (!number)
            return false;
        visit(*number);
        return true;
    }
    for (int row = 0; row < grid->rows(); ++row) {
        for (int col = 0; col < grid->cols(); ++col) {
            if (const auto number = grid->numberAt(row, col))
                visit(*number);
            else if (grid->errorAt(row, col))
                return false;
        }
    }
    return true;
}

template <typename Visit> bool forEachNumberOfAll(const Args &args, Visit &&visit)
{
    for (int i = 0; i < args.size(); ++i) {
        if (!forEachNumber(args, i, visit))
            return false;
    }
    return true;
}

// All numbers of all arguments; nothing when one holds an error.
std::optional<std::vector<double>> numbersOf(const Args &args, int from = 0, int to = -1);

// A criterion of COUNTIF, SUMIF and their kin: "<5", ">=10", "<>x", "app*",
// a number or a text to equal (texts without regard to case, with the
// wildcards * and ? and ~ to escape them).
class Criterion
{
public:
    explicit Criterion(const Value &criterion);
    bool matches(const Value &value) const;

private:
    enum class Compare : quint8 { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Compare m_compare = Compare::Equal;
    Value m_operand;
    bool m_matchEmpty = false;
    std::optional<QRegularExpression> m_pattern;
};

// Whether a text matches a pattern with the wildcards * and ? (~ escapes), ignoring case.
QRegularExpression wildcardPattern(const QString &pattern);
bool hasWildcards(const QString &text);

// Texts of numbers as TEXT() and the date functions need them.
QString formatWithPattern(double number, const QString &pattern);

// Spreadsheet serial dates: day 1 is 1900-01-01; day 60 is the 29 February
// 1900 that never was but that other spreadsheets count, so serials from 61
// on match theirs.
std::optional<double> serialOfDate(int year, int month, int day);
bool dateOfSerial(double serial, int *year, int *month, int *day);

} // namespace Formula

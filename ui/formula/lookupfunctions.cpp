#include "formula/functionsupport.h"

namespace Formula {

namespace {

// Numbers (and empty cells) match numbers, texts texts, booleans booleans.
int kindClass(const Value &v)
{
    if (v.isNumber() || v.isEmpty())
        return 0;
    if (v.isText())
        return 1;
    if (v.isBoolean())
        return 2;
    return 3;
}

// The values of one row or column of a grid as a list.
struct Line
{
    const Grid &grid;
    bool vertical;
    int fixed; // the row or column the line runs along
    int size() const { return vertical ? grid.rows() : grid.cols(); }
    Value at(int i) const { return vertical ? grid.at(i, fixed) : grid.at(fixed, i); }
};

// Where x stands in line: mode 0 the first equal value (texts with wildcards),
// 1 the last value not above x in an ascending line, -1 the last value not
// below x in a descending line. -1 when there is none.
int find(const Line &line, const Value &x, int mode)
{
    const int n = line.size();
    if (mode == 0) {
        const bool pattern = x.isText() && hasWildcards(x.textValue());
        const QRegularExpression expression = pattern ? wildcardPattern(x.textValue()) : QRegularExpression();
        for (int i = 0; i < n; ++i) {
            const Value v = line.at(i);
            if (pattern) {
                if (v.isText() && expression.match(v.textValue()).hasMatch())
                    return i;
            } else if (!v.isEmpty() && kindClass(v) == kindClass(x) && compareValues(v, x) == 0) {
                return i;
            }
        }
        return -1;
    }
    // Binary search as other spreadsheets do it, which gives their answers on sorted lines.
    int low = 0;
    int high = n - 1;
    int found = -1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        int probe = mid;
        // Skip values of another kind (empty cells between numbers, say) downwards.
        while (probe >= low && kindClass(line.at(probe)) != kindClass(x))
            --probe;
        if (probe < low) {
            low = mid + 1;
            continue;
        }
        const int order = compareValues(line.at(probe), x);
        const bool onSide = mode > 0 ? order <= 0 : order >= 0;
        if (onSide) {
            found = probe;
            if (order == 0 && mode > 0) {
                low = mid + 1; // the last of equal values
                continue;
            }
            low = mid + 1;
        } else {
            high = probe - 1;
        }
    }
    return found;
}

Value lookupIn(const Args &args, bool vertical)
{
    const Value x = args.value(0);
    if (x.isError())
        return x;
    const auto table = args.grid(1);
    const auto index = args.number(2);
    const auto approximate = args.isMissing(3) ? std::optional<bool>(true) : args.boolean(3);
    if (!table || !index || !approximate)
        return Value::error();
    const int offset = int(std::trunc(*index)) - 1;
    if (offset < 0 || offset >= (vertical ? table->cols() : table->rows()))
        return Value::error();
    const int at = find(Line{*table, vertical, 0}, x, *approximate ? 1 : 0);
    if (at < 0)
        return Value::error();
    return vertical ? table->at(at, offset) : table->at(offset, at);
}

Value vlookup(const Args &args)
{
    return lookupIn(args, true);
}

Value hlookup(const Args &args)
{
    return lookupIn(args, false);
}

Value match(const Args &args)
{
    const Value x = args.value(0);
    if (x.isError())
        return x;
    const auto grid = args.grid(1);
    const auto type = args.numberOr(2, 1);
    if (!grid || !type || (grid->rows() != 1 && grid->cols() != 1))
        return Value::error();
    const int mode = *type > 0 ? 1 : (*type < 0 ? -1 : 0);
    const int at = find(Line{*grid, grid->cols() == 1, 0}, x, mode);
    return at < 0 ? Value::error() : Value::number(at + 1);
}

// LOOKUP(x, line, [result line]): the approximate match in an ascending line.
Value lookup(const Args &args)
{
    const Value x = args.value(0);
    const auto grid = args.grid(1);
    if (x.isError() || !grid)
        return Value::error();
    const bool vertical = grid->rows() >= grid->cols();
    const int at = find(Line{*grid, vertical, vertical ? 0 : 0}, x, 1);
    if (at < 0)
        return Value::error();
    if (args.isMissing(2))
        return vertical ? grid->at(at, grid->cols() - 1) : grid->at(grid->rows() - 1, at);
    const auto result = args.grid(2);
    if (!result)
        return Value::error();
    const bool resultVertical = result->cols() == 1;
    if (at >= (resultVertical ? result->rows() : result->cols()))
        return Value::error();
    return resultVertical ? result->at(at, 0) : result->at(0, at);
}

// XLOOKUP(x, line, result line, [if not found], [match mode 0]).
Value xlookup(const Args &args)
{
    const Value x = args.value(0);
    const auto grid = args.grid(1);
    const auto result = args.grid(2);
    const auto mode = args.numberOr(4, 0);
    if (x.isError() || !grid || !result || !mode || *mode != 0 || (grid->rows() != 1 && grid->cols() != 1))
        return Value::error();
    const bool vertical = grid->cols() == 1;
    const int at = find(Line{*grid, vertical, 0}, x, 0);
    if (at < 0)
        return args.isMissing(3) ? Value::error() : args.value(3);
    if (vertical ? at >= result->rows() : at >= result->cols())
        return Value::error();
    return vertical ? result->at(at, 0) : result->at(0, at);
}

Value index(const Args &args)
{
    const auto grid = args.grid(0);
    const auto row = args.numberOr(1, 0);
    const auto col = args.numberOr(2, 0);
    if (!grid || !row || !col)
        return Value::error();
    int r = int(std::trunc(*row));
    int c = int(std::trunc(*col));
    // INDEX(line, n) counts along a single row too.
    if (args.isMissing(2) && grid->rows() == 1 && grid->cols() > 1) {
        c = r;
        r = 1;
    }
    if (r == 0 && grid->rows() == 1)
        r = 1;
    if (c == 0 && grid->cols() == 1)
        c = 1;
    if (r < 1 || c < 1 || r > grid->rows() || c > grid->cols())
        return Value::error();
    return grid->at(r - 1, c - 1);
}

Value choose(const Args &args)
{
    const auto n = args.number(0);
    if (!n)
        return Value::error();
    const int i = int(std::trunc(*n));
    if (i < 1 || i >= args.size())
        return Value::error();
    return args.value(i);
}

template <bool Row> Value position(const Args &args)
{
    if (args.isMissing(0)) {
        const int self = Row ? args.context().row : args.context().col;
        return self < 0 ? Value::error() : Value::number(self + 1);
    }
    const auto grid = args.grid(0);
    if (!grid || !grid->isReference())
        return Value::error();
    return Value::number((Row ? grid->topRow() : grid->leftCol()) + 1);
}

template <bool Rows> Value extent(const Args &args)
{
    const auto grid = args.grid(0);
    if (!grid)
        return Value::error();
    return Value::number(Rows ? grid->rows() : grid->cols());
}

const FunctionDef functions[] = {
    {"VLOOKUP", 3, 4, vlookup},   {"HLOOKUP", 3, 4, hlookup},       {"MATCH", 2, 3, match},
    {"LOOKUP", 2, 3, lookup},     {"XLOOKUP", 3, 5, xlookup},       {"INDEX", 2, 3, index},
    {"CHOOSE", 2, -1, choose},    {"ROW", 0, 1, position<true>},    {"COLUMN", 0, 1, position<false>},
    {"ROWS", 1, 1, extent<true>}, {"COLUMNS", 1, 1, extent<false>},
};

} // namespace

std::span<const FunctionDef> lookupFunctions()
{
    return functions;
}

} // namespace Formula

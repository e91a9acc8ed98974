#include "formula/functionsupport.h"

namespace Formula {

namespace {

// A branch taken: a left-out one reads as 0, as other spreadsheets show it.
Value branch(const Args &args, int i)
{
    if (args.isMissing(i))
        return Value::number(0);
    return args.value(i);
}

Value ifFunction(const Args &args)
{
    const Value condition = args.value(0);
    if (condition.isError())
        return condition;
    const auto holds = toBoolean(condition);
    if (!holds)
        return Value::error();
    if (*holds)
        return branch(args, 1);
    return args.size() > 2 ? branch(args, 2) : Value::boolean(false);
}

// IFS(condition1, value1, condition2, value2, ...): the value of the first condition that holds.
Value ifs(const Args &args)
{
    if (args.size() % 2 != 0)
        return Value::error();
    for (int i = 0; i < args.size(); i += 2) {
        const auto holds = toBoolean(args.value(i));
        if (!holds)
            return Value::error();
        if (*holds)
            return branch(args, i + 1);
    }
    return Value::error();
}

// SWITCH(expression, case1, value1, ..., [default]).
Value switchFunction(const Args &args)
{
    const Value subject = args.value(0);
    if (subject.isError())
        return subject;
    int i = 1;
    for (; i + 1 < args.size(); i += 2) {
        if (compareValues(subject, args.value(i)) == 0)
            return branch(args, i + 1);
    }
    return i < args.size() ? branch(args, i) : Value::error();
}

// The truth values of all arguments (booleans and numbers; texts in cells are skipped).
template <typename Fold> Value foldTruth(const Args &args, Fold &&fold)
{
    bool any = false;
    for (int i = 0; i < args.size(); ++i) {
        const auto grid = args.grid(i);
        if (!grid)
            return Value::error();
        for (int row = 0; row < grid->rows(); ++row) {
            for (int col = 0; col < grid->cols(); ++col) {
                const Value value = grid->at(row, col);
                if (value.isError())
                    return value;
                if (value.isEmpty() || (value.isText() && grid->isReference()))
                    continue;
                const auto truth = toBoolean(value);
                if (!truth)
                    return Value::error();
                fold(*truth);
                any = true;
            }
        }
    }
    return any ? Value::empty() : Value::error();
}

Value andFunction(const Args &args)
{
    bool all = true;
    const Value failed = foldTruth(args, [&](bool b) { all = all && b; });
    return failed.isError() ? failed : Value::boolean(all);
}

Value orFunction(const Args &args)
{
    bool any = false;
    const Value failed = foldTruth(args, [&](bool b) { any = any || b; });
    return failed.isError() ? failed : Value::boolean(any);
}

Value xorFunction(const Args &args)
{
    bool odd = false;
    const Value failed = foldTruth(args, [&](bool b) { odd = odd != b; });
    return failed.isError() ? failed : Value::boolean(odd);
}

Value notFunction(const Args &args)
{
    const Value value = args.value(0);
    if (value.isError())
        return value;
    const auto truth = toBoolean(value);
    return truth ? Value::boolean(!*truth) : Value::error();
}

Value ifError(const Args &args)
{
    const Value value = args.value(0);
    return value.isError() ? branch(args, 1) : value;
}

Value trueFunction(const Args &)
{
    return Value::boolean(true);
}

Value falseFunction(const Args &)
{
    return Value::boolean(false);
}

Value na(const Args &)
{
    return Value::error();
}

template <bool (*Test)(const Value &)> Value is(const Args &args)
{
    return Value::boolean(Test(args.value(0)));
}

bool blank(const Value &v)
{
    return v.isEmpty();
}
bool number(const Value &v)
{
    return v.isNumber();
}
bool text(const Value &v)
{
    return v.isText();
}
bool logical(const Value &v)
{
    return v.isBoolean();
}
bool error(const Value &v)
{
    return v.isError();
}
bool nonText(const Value &v)
{
    return !v.isText();
}

template <bool Even> Value parity(const Args &args)
{
    const auto n = args.number(0);
    if (!n)
        return Value::error();
    const bool even = std::fmod(std::trunc(std::fabs(*n)), 2) == 0;
    return Value::boolean(even == Even);
}

const FunctionDef functions[] = {
    {"IF", 1, 3, ifFunction},          {"IFS", 2, -1, ifs},
    {"SWITCH", 3, -1, switchFunction}, {"AND", 1, -1, andFunction},
    {"OR", 1, -1, orFunction},         {"XOR", 1, -1, xorFunction},
    {"NOT", 1, 1, notFunction},        {"IFERROR", 2, 2, ifError},
    {"IFNA", 2, 2, ifError},           {"TRUE", 0, 0, trueFunction},
    {"FALSE", 0, 0, falseFunction},    {"NA", 0, 0, na},
    {"ISBLANK", 1, 1, is<blank>},      {"ISNUMBER", 1, 1, is<number>},
    {"ISTEXT", 1, 1, is<text>},        {"ISNONTEXT", 1, 1, is<nonText>},
    {"ISLOGICAL", 1, 1, is<logical>},  {"ISERROR", 1, 1, is<error>},
    {"ISERR", 1, 1, is<error>},        {"ISNA", 1, 1, is<error>},
    {"ISEVEN", 1, 1, parity<true>},    {"ISODD", 1, 1, parity<false>},
};

} // namespace

std::span<const FunctionDef> logicFunctions()
{
    return functions;
}

} // namespace Formula

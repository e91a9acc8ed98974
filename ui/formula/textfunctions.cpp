#include "formula/functionsupport.h"

#include "formula/numbertext.h"
#include "formula/textrules.h"

#include <algorithm>

namespace Formula {

namespace {

constexpr qsizetype MaxTextLength = 32767;

// A count of LEFT, RIGHT and MID: the argument's leading integer as written;
// missing, none or 0 give 1.
std::optional<qint64> count(const Args &args, int i)
{
    if (args.isMissing(i))
        return 1;
    const auto text = args.text(i);
    if (!text)
        return std::nullopt;
    const qint64 n = readLeadingInteger(*text).value_or(0);
    return n == 0 ? 1 : n;
}

// The characters between two positions, clamped to the text and swapped when
// the start lies after the end.
QString cut(const QString &text, qint64 start, qint64 end)
{
    const qint64 length = text.size();
    start = std::clamp<qint64>(start, 0, length);
    end = std::clamp<qint64>(end, 0, length);
    if (start > end)
        std::swap(start, end);
    return text.mid(qsizetype(start), qsizetype(end - start));
}

template <typename Apply> Value onText(const Args &args, Apply &&apply)
{
    const auto text = args.text(0);
    return text ? apply(*text) : Value::error();
}

Value len(const Args &args)
{
    return onText(args, [](const QString &t) { return Value::number(double(t.size())); });
}

Value upper(const Args &args)
{
    return onText(args, [](const QString &t) { return Value::text(t.toUpper()); });
}

Value lower(const Args &args)
{
    return onText(args, [](const QString &t) { return Value::text(t.toLower()); });
}

Value trim(const Args &args)
{
    return onText(args, [](const QString &t) { return Value::text(trimmedView(t).toString()); });
}

Value proper(const Args &args)
{
    return onText(args, [](const QString &t) {
        QString result = t.toLower();
        bool wordStart = true;
        for (QChar &c : result) {
            if (c.isLetter()) {
                if (wordStart)
                    c = c.toUpper();
                wordStart = false;
            } else {
                wordStart = true;
            }
        }
        return Value::text(result);
    });
}

Value left(const Args &args)
{
    const auto text = args.text(0);
    const auto n = count(args, 1);
    if (!text || !n)
        return Value::error();
    return Value::text(cut(*text, 0, *n));
}

Value right(const Args &args)
{
    const auto text = args.text(0);
    const auto n = count(args, 1);
    if (!text || !n)
        return Value::error();
    return Value::text(cut(*text, text->size() - *n, text->size()));
}

Value mid(const Args &args)
{
    const auto text = args.text(0);
    const auto start = count(args, 1);
    const auto n = count(args, 2);
    if (!text || !start || !n)
        return Value::error();
    return Value::text(cut(*text, *start - 1, *start - 1 + *n));
}

// Calls visit(text) for every value of argument i, cells of a range row by
// row; false when one is an error.
template <typename Visit> bool forEachText(const Args &args, int i, Visit &&visit)
{
    const auto grid = args.grid(i);
    if (!grid)
        return false;
    for (int row = 0; row < grid->rows(); ++row) {
        for (int col = 0; col < grid->cols(); ++col) {
            const auto text = toText(grid->at(row, col));
            if (!text)
                return false;
            visit(*text);
        }
    }
    return true;
}

// CONCATENATE joins single values; CONCAT also every cell of a range.
template <bool Ranges> Value concat(const Args &args)
{
    QString joined;
    for (int i = 0; i < args.size(); ++i) {
        if (Ranges) {
            if (!forEachText(args, i, [&](const QString &text) { joined += text; }))
                return Value::error();
        } else {
            const auto text = args.text(i);
            if (!text)
                return Value::error();
            joined += *text;
        }
        if (joined.size() > MaxTextLength)
            return Value::error();
    }
    return Value::text(joined);
}

// TEXTJOIN(delimiter, ignore empty, values...).
Value textJoin(const Args &args)
{
    const auto delimiter = args.text(0);
    const auto ignoreEmpty = args.boolean(1);
    if (!delimiter || !ignoreEmpty)
        return Value::error();
    QStringList parts;
    for (int i = 2; i < args.size(); ++i) {
        const bool ok = forEachText(args, i, [&](const QString &text) {
            if (!text.isEmpty() || !*ignoreEmpty)
                parts.append(text);
        });
        if (!ok)
            return Value::error();
    }
    QString joined = parts.join(*delimiter);
    return joined.size() > MaxTextLength ? Value::error() : Value::text(joined);
}

// TEXT(value, format); with one argument the value's text.
Value text(const Args &args)
{
    const Value value = args.value(0);
    if (value.isError())
        return value;
    if (args.size() < 2)
        return Value::text(toText(value).value_or(QString()));
    const auto format = args.text(1);
    if (!format)
        return Value::error();
    std::optional<double> number;
    if (value.isNumber() || value.isBoolean() || value.isEmpty())
        number = toNumber(value);
    else if (value.isText())
        number = parseLooseNumber(value.textValue());
    if (!number)
        return Value::text(value.textValue());
    const QString shown = formatWithPattern(*number, *format);
    return shown.isNull() ? Value::error() : Value::text(shown);
}

// FIND (case matters) and SEARCH (case ignored, wildcards): the 1-based position.
template <bool Search> Value find(const Args &args)
{
    const auto needle = args.text(0);
    const auto haystack = args.text(1);
    const auto start = args.numberOr(2, 1);
    if (!needle || !haystack || !start || *start < 1 || *start > haystack->size() + 1)
        return Value::error();
    const qsizetype from = qsizetype(*start) - 1;
    if (Search && hasWildcards(*needle)) {
        QString pattern = wildcardPattern(*needle).pattern();
        // The anchored pattern matches whole texts; search for its inner part instead.
        pattern = pattern.mid(QStringLiteral("\\A(?:").size());
        pattern.chop(QStringLiteral(")\\z").size());
        const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                                         QRegularExpression::DotMatchesEverythingOption);
        const auto match = expression.match(*haystack, from);
        return match.hasMatch() ? Value::number(double(match.capturedStart() + 1)) : Value::error();
    }
    const qsizetype at = haystack->indexOf(*needle, from, Search ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? Value::error() : Value::number(double(at + 1));
}

Value substitute(const Args &args)
{
    const auto text = args.text(0);
    const auto from = args.text(1);
    const auto to = args.text(2);
    if (!text || !from || !to)
        return Value::error();
    if (from->isEmpty())
        return Value::text(*text);
    if (args.isMissing(3)) {
        QString result = *text;
        result.replace(*from, *to);
        return result.size() > MaxTextLength ? Value::error() : Value::text(result);
    }
    const auto instance = args.number(3);
    if (!instance || *instance < 1)
        return Value::error();
    qsizetype at = -1;
    for (int k = 0; k < int(*instance); ++k) {
        at = text->indexOf(*from, at + 1);
        if (at < 0)
            return Value::text(*text);
    }
    QString result = *text;
    result.replace(at, from->size(), *to);
    return Value::text(result);
}

Value replace(const Args &args)
{
    const auto text = args.text(0);
    const auto start = args.number(1);
    const auto n = args.number(2);
    const auto with = args.text(3);
    if (!text || !start || !n || !with || *start < 1 || *n < 0)
        return Value::error();
    const qsizetype from = std::min<qsizetype>(qsizetype(*start) - 1, text->size());
    const qsizetype length = std::min<qsizetype>(qsizetype(*n), text->size() - from);
    QString result = *text;
    result.replace(from, length, *with);
    return result.size() > MaxTextLength ? Value::error() : Value::text(result);
}

Value rept(const Args &args)
{
    const auto text = args.text(0);
    const auto n = args.number(1);
    if (!text || !n || *n < 0 || double(text->size()) * std::trunc(*n) > MaxTextLength)
        return Value::error();
    return Value::text(text->repeated(qsizetype(*n)));
}

Value value(const Args &args)
{
    const Value v = args.value(0);
    if (v.isNumber())
        return Value::number(v.numberValue());
    const auto text = toText(v);
    if (!text)
        return Value::error();
    const auto number = parseLooseNumber(*text);
    return number ? numberResult(*number) : Value::error();
}

Value exact(const Args &args)
{
    const auto a = args.text(0);
    const auto b = args.text(1);
    if (!a || !b)
        return Value::error();
    return Value::boolean(*a == *b);
}

Value charFunction(const Args &args)
{
    const auto n = args.number(0);
    if (!n || *n < 1 || *n > 255)
        return Value::error();
    return Value::text(QString(QChar(char16_t(*n))));
}

Value code(const Args &args)
{
    const auto text = args.text(0);
    if (!text || text->isEmpty())
        return Value::error();
    return Value::number(text->front().unicode());
}

Value t(const Args &args)
{
    const Value v = args.value(0);
    if (v.isError())
        return v;
    return Value::text(v.isText() ? v.textValue() : QString());
}

Value n(const Args &args)
{
    const Value v = args.value(0);
    if (v.isError())
        return v;
    return Value::number(v.isNumber() || v.isBoolean() ? v.numberValue() : 0);
}

const FunctionDef functions[] = {
    {"LEN", 1, 1, len},
    {"UPPER", 1, 1, upper},
    {"LOWER", 1, 1, lower},
    {"TRIM", 1, 1, trim},
    {"PROPER", 1, 1, proper},
    {"LEFT", 1, 2, left},
    {"RIGHT", 1, 2, right},
    {"MID", 1, 3, mid},
    {"CONCATENATE", 1, -1, concat<false>},
    {"CONCAT", 1, -1, concat<true>},
    {"TEXTJOIN", 3, -1, textJoin},
    {"TEXT", 1, 2, text},
    {"FIND", 2, 3, find<false>},
    {"SEARCH", 2, 3, find<true>},
    {"SUBSTITUTE", 3, 4, substitute},
    {"REPLACE", 4, 4, replace},
    {"REPT", 2, 2, rept},
    {"VALUE", 1, 1, value},
    {"EXACT", 2, 2, exact},
    {"CHAR", 1, 1, charFunction},
    {"CODE", 1, 1, code},
    {"T", 1, 1, t},
    {"N", 1, 1, n},
};

} // namespace

std::span<const FunctionDef> textFunctions()
{
    return functions;
}

} // namespace Formula

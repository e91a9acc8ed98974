#include "formula/value.h"

#include "formula/numbertext.h"
#include "formula/textrules.h"

#include <algorithm>
#include <cmath>

namespace Formula {

Value Value::array(std::shared_ptr<const ArrayValue> array)
{
    Value v;
    v.m_kind = Kind::Array;
    v.m_array = std::move(array);
    return v;
}

bool isPlainNumberText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i].unicode())) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i].unicode())) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype start = i;
        while (i < n && isAsciiDigit(text[i].unicode()))
            ++i;
        if (i == start)
            return false;
    }
    return i == n;
}

bool isErrorText(QStringView text)
{
    static const QLatin1StringView errors[] = {
        QLatin1StringView("#ERROR"),  QLatin1StringView("#DIV/0!"), QLatin1StringView("#N/A"),
        QLatin1StringView("#VALUE!"), QLatin1StringView("#REF!"),   QLatin1StringView("#NAME?"),
        QLatin1StringView("#NUM!"),   QLatin1StringView("#NULL!"),
    };
    if (text.isEmpty() || text.front() != u'#')
        return false;
    for (const QLatin1StringView &error : errors) {
        if (text == error)
            return true;
    }
    return false;
}

Value cellValue(const QString &text)
{
    if (text.isEmpty())
        return Value::empty();
    const char16_t first = text.front().unicode();
    if ((first >= u'0' && first <= u'9') || first == u'-' || first == u'.' || first == u'+') {
        if (isPlainNumberText(text)) {
            if (const auto number = readLeadingNumber(QStringView(text)))
                return Value::number(*number);
        }
    } else if (text.size() == 4 && text.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0) {
        return Value::boolean(true);
    } else if (text.size() == 5 && text.compare(QLatin1StringView("FALSE"), Qt::CaseInsensitive) == 0) {
        return Value::boolean(false);
    } else if (first == u'#' && isErrorText(text)) {
        return Value::error();
    }
    return Value::text(text);
}

namespace {

// An array read as a single value: its first element.
const Value *firstOf(const Value &array)
{
    const std::vector<Value> &cells = array.arrayValue().cells;
    return cells.empty() ? nullptr : &cells.front();
}

} // namespace

std::optional<double> toNumber(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return 0.0;
    case Value::Kind::Number:
    case Value::Kind::Boolean:
        return value.numberValue();
    case Value::Kind::Text:
        return parseLooseNumber(value.textValue());
    case Value::Kind::Array:
        return firstOf(value) ? toNumber(*firstOf(value)) : std::nullopt;
    case Value::Kind::Error:
        break;
    }
    return std::nullopt;
}

std::optional<QString> toText(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return QString();
    case Value::Kind::Number:
        return value.textValue().isEmpty() ? formatNumberText(value.numberValue()) : value.textValue();
    case Value::Kind::Boolean:
        return value.booleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Kind::Text:
        return value.textValue();
    case Value::Kind::Array:
        return firstOf(value) ? toText(*firstOf(value)) : std::nullopt;
    case Value::Kind::Error:
        break;
    }
    return std::nullopt;
}

std::optional<bool> toBoolean(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return false;
    case Value::Kind::Number:
    case Value::Kind::Boolean:
        return value.numberValue() != 0;
    case Value::Kind::Text: {
        const QString &text = value.textValue();
        if (text.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1StringView("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
        if (const auto number = parseLooseNumber(text))
            return *number != 0;
        return std::nullopt;
    }
    case Value::Kind::Array:
        return firstOf(value) ? toBoolean(*firstOf(value)) : std::nullopt;
    case Value::Kind::Error:
        break;
    }
    return std::nullopt;
}

QString shownText(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return QString();
    case Value::Kind::Number: {
        if (!value.textValue().isEmpty())
            return value.textValue();
        const double number = value.numberValue();
        if (!std::isfinite(number))
            return errorText();
        return formatNumberText(value.fromArithmetic() ? roundArithmeticResult(number) : number);
    }
    case Value::Kind::Boolean:
        return value.booleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Kind::Text:
        return value.textValue();
    case Value::Kind::Array: {
        const ArrayValue &array = value.arrayValue();
        return array.cells.empty() ? errorText() : shownText(array.cells.front());
    }
    case Value::Kind::Error:
        break;
    }
    return errorText();
}

bool equalIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

namespace {

int typeRank(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Number:
    case Value::Kind::Empty:
        return 0;
    case Value::Kind::Text:
        return 1;
    case Value::Kind::Boolean:
        return 2;
    default:
        return 3;
    }
}

// Numbers equal to 15 significant digits compare equal, as spreadsheets
// compare what they show: 0.1+0.2 equals 0.3.
int compareNumbers(double a, double b)
{
    if (a == b)
        return 0;
    const double scale = std::max(std::fabs(a), std::fabs(b));
    if (std::fabs(a - b) <= scale * 1e-15)
        return 0;
    return a < b ? -1 : 1;
}

} // namespace

int compareValues(const Value &a, const Value &b)
{
    // An empty cell compares as 0 with numbers and as "" with texts.
    if (a.isEmpty() && b.isText())
        return b.textValue().isEmpty() ? 0 : -1;
    if (b.isEmpty() && a.isText())
        return a.textValue().isEmpty() ? 0 : 1;
    if (a.isEmpty() && b.isBoolean())
        return b.booleanValue() ? -1 : 0;
    if (b.isEmpty() && a.isBoolean())
        return a.booleanValue() ? 1 : 0;
    // A text that reads as a loose number (50%, €2,50) compares as that number.
    if (a.isNumber() && b.isText()) {
        if (const auto number = parseLooseNumber(b.textValue()))
            return compareNumbers(a.numberValue(), *number);
    } else if (a.isText() && b.isNumber()) {
        if (const auto number = parseLooseNumber(a.textValue()))
            return compareNumbers(*number, b.numberValue());
    }
    const int rankA = typeRank(a);
    const int rankB = typeRank(b);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    if (rankA == 1) {
        const int c = a.textValue().compare(b.textValue(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return compareNumbers(a.numberValue(), b.numberValue());
}

} // namespace Formula

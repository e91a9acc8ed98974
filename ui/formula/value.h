#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace Formula {

// The one error text a formula shows.
inline QString errorText()
{
    return QStringLiteral("#ERROR");
}

struct ArrayValue;

// A value met while evaluating a formula. Cells hold texts; a cell's text
// becomes a value when a formula reads it (see cellValue).
class Value
{
public:
    enum class Kind : quint8 { Empty, Number, Text, Boolean, Error, Array };

    static Value empty() { return Value(); }
    static Value number(double number)
    {
        Value v;
        v.m_kind = Kind::Number;
        v.m_number = number;
        return v;
    }
    // A number shown with a text of its own (ROUND keeps trailing zeros: 2.00).
    static Value number(double number, QString shown)
    {
        Value v = Value::number(number);
        v.m_text = std::move(shown);
        return v;
    }
    static Value text(QString text)
    {
        Value v;
        v.m_kind = Kind::Text;
        v.m_text = std::move(text);
        return v;
    }
    static Value boolean(bool b)
    {
        Value v;
        v.m_kind = Kind::Boolean;
        v.m_number = b ? 1 : 0;
        return v;
    }
    static Value error()
    {
        Value v;
        v.m_kind = Kind::Error;
        return v;
    }
    static Value array(std::shared_ptr<const ArrayValue> array);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isBoolean() const { return m_kind == Kind::Boolean; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isArray() const { return m_kind == Kind::Array; }

    // Number or boolean (1 / 0).
    double numberValue() const { return m_number; }
    bool booleanValue() const { return m_number != 0; }
    // The text of a text value, or the own text of a number (may be empty).
    const QString &textValue() const { return m_text; }
    const ArrayValue &arrayValue() const { return *m_array; }

    // Set by the arithmetic operators: such a result is shown rounded to 10 decimals.
    bool fromArithmetic() const { return m_arithmetic; }
    Value &markArithmetic()
    {
        m_arithmetic = true;
        return *this;
    }

private:
    Kind m_kind = Kind::Empty;
    bool m_arithmetic = false;
    double m_number = 0;
    QString m_text;
    std::shared_ptr<const ArrayValue> m_array;
};

// A rectangle of values, row by row.
struct ArrayValue
{
    int rows = 0;
    int cols = 0;
    std::vector<Value> cells;
    const Value &at(int row, int col) const { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
};

// A cell's shown text as a formula reads it: empty, a number (the text is
// written as one), TRUE or FALSE in any case, an error text, else a text.
// looseNumber is the text read as a loose number, when known.
Value cellValue(const QString &text);

// Whether the whole text is one decimal number as number texts write it.
bool isPlainNumberText(QStringView text);
bool isErrorText(QStringView text);

// Conversions as operators and functions need them. A text reads as a loose
// number; a text without one is an error. Empty reads as 0 or "".
std::optional<double> toNumber(const Value &value);
std::optional<QString> toText(const Value &value);
std::optional<bool> toBoolean(const Value &value);

// How a result is shown in its cell: numbers as number text (rounded to 10
// decimals when they come from arithmetic), booleans as TRUE / FALSE.
QString shownText(const Value &value);

// Comparison as the "=", "<" ... operators make it: numbers before texts
// before booleans, texts without regard to case. Returns -1, 0 or 1.
int compareValues(const Value &a, const Value &b);

// Excel's text case folding for comparisons.
bool equalIgnoringCase(const QString &a, const QString &b);

} // namespace Formula

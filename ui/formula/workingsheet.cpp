#include "formula/workingsheet.h"

#include "formula/numbertext.h"

namespace Formula {

namespace {
const QString &emptyText()
{
    static const QString empty;
    return empty;
}
} // namespace

WorkingSheet::WorkingSheet(int rowCount, QVector<QString> values)
    : m_rowCount(rowCount), m_values(std::move(values)), m_numbers(size_t(m_values.size())),
      m_numberStates(size_t(m_values.size()), NumberState::Unknown),
      m_kinds(size_t(m_values.size()), Kind::Unknown)
{
}

const QString &WorkingSheet::text(int row, int col) const
{
    if (row < 0 || row >= m_rowCount || col < 0 || col >= ColumnCount)
        return emptyText();
    return m_values.at(Sheet::indexOf(row, col));
}

std::optional<double> WorkingSheet::number(int row, int col) const
{
    if (row < 0 || row >= m_rowCount || col < 0 || col >= ColumnCount)
        return std::nullopt;
    const size_t index = size_t(Sheet::indexOf(row, col));
    if (m_numberStates[index] == NumberState::Unknown) {
        const auto number = parseLooseNumber(m_values.at(qsizetype(index)));
        m_numberStates[index] = number ? NumberState::Number : NumberState::NotNumber;
        m_numbers[index] = number.value_or(0);
    }
    if (m_numberStates[index] == NumberState::NotNumber)
        return std::nullopt;
    return m_numbers[index];
}

Value WorkingSheet::value(int row, int col) const
{
    if (row < 0 || row >= m_rowCount || col < 0 || col >= ColumnCount)
        return Value::empty();
    const size_t index = size_t(Sheet::indexOf(row, col));
    Kind &kind = m_kinds[index];
    if (kind == Kind::Unknown) {
        const Value read = cellValue(m_values.at(qsizetype(index)));
        switch (read.kind()) {
        case Value::Kind::Empty:
            kind = Kind::Empty;
            break;
        case Value::Kind::Number:
            kind = Kind::Number;
            m_numbers[index] = read.numberValue();
            m_numberStates[index] = NumberState::Number;
            break;
        case Value::Kind::Boolean:
            kind = Kind::Boolean;
            break;
        case Value::Kind::Error:
            kind = Kind::Error;
            break;
        default:
            kind = Kind::Text;
            break;
        }
        return read;
    }
    switch (kind) {
    case Kind::Empty:
        return Value::empty();
    case Kind::Number:
        return Value::number(m_numbers[index]);
    case Kind::Boolean:
        return Value::boolean(m_values.at(qsizetype(index)).front().toUpper() == u'T');
    case Kind::Error:
        return Value::error();
    default:
        return Value::text(m_values.at(qsizetype(index)));
    }
}

bool WorkingSheet::store(int index, FormulaResult &&result)
{
    QString &slot = m_values[index];
    if (slot == result.text)
        return false;
    slot = std::move(result.text);
    m_numberStates[size_t(index)] = result.numberState;
    m_numbers[size_t(index)] = result.number;
    // A number result is written as plain number text; others are classified when read.
    m_kinds[size_t(index)] = result.numberState == NumberState::Number ? Kind::Number : Kind::Unknown;
    return true;
}

bool WorkingSheet::storeText(int index, const QString &text)
{
    QString &slot = m_values[index];
    if (slot == text)
        return false;
    slot = text;
    m_numberStates[size_t(index)] = NumberState::Unknown;
    m_kinds[size_t(index)] = Kind::Unknown;
    return true;
}

} // namespace Formula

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
      m_numberStates(size_t(m_values.size()), NumberState::Unknown)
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

bool WorkingSheet::store(int index, FormulaResult &&result)
{
    QString &slot = m_values[index];
    if (slot == result.text)
        return false;
    slot = std::move(result.text);
    m_numberStates[size_t(index)] = result.numberState;
    m_numbers[size_t(index)] = result.number;
    return true;
}

bool WorkingSheet::storeText(int index, const QString &text)
{
    QString &slot = m_values[index];
    if (slot == text)
        return false;
    slot = text;
    m_numberStates[size_t(index)] = NumberState::Unknown;
    return true;
}

} // namespace Formula

#pragma once

#include "formula/cellreader.h"
#include "formula/program.h"

#include <QVector>

#include <vector>

namespace Formula {

// The values of a sheet during recalculation, with each value's reading as a
// loose number remembered until the value changes.
class WorkingSheet final : public CellReader
{
public:
    WorkingSheet() = default;
    WorkingSheet(int rowCount, QVector<QString> values);

    int rowCount() const override { return m_rowCount; }
    const QString &text(int row, int col) const override;
    std::optional<double> number(int row, int col) const override;

    const QString &at(int index) const { return m_values.at(index); }
    const QVector<QString> &values() const { return m_values; }
    // Stores a formula result; returns whether the shown text changed.
    bool store(int index, FormulaResult &&result);
    // Stores a plain text; returns whether it changed.
    bool storeText(int index, const QString &text);

private:
    int m_rowCount = 0;
    QVector<QString> m_values;
    mutable std::vector<double> m_numbers;
    mutable std::vector<NumberState> m_numberStates;
};

} // namespace Formula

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
    Value value(int row, int col) const override;
    const SheetSet *book() const override { return m_book; }
    void setBook(const SheetSet *book) { m_book = book; }

    const QString &at(int index) const { return m_values.at(index); }
    const QVector<QString> &values() const { return m_values; }
    // Stores a formula result; returns whether the shown text changed.
    bool store(int index, FormulaResult &&result);
    // Stores a plain text; returns whether it changed.
    bool storeText(int index, const QString &text);

private:
    int m_rowCount = 0;
    const SheetSet *m_book = nullptr;
    QVector<QString> m_values;
    mutable std::vector<double> m_numbers;
    mutable std::vector<NumberState> m_numberStates;
    // What each value is as a formula reads it, remembered until the value changes.
    enum class Kind : quint8 { Unknown, Empty, Number, Text, Boolean, Error };
    mutable std::vector<Kind> m_kinds;
};

} // namespace Formula

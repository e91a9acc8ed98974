#include "formula/cellprogram.h"

namespace Formula {

namespace {

// Cells as seen by a program parsed on a row `shift` rows above the one it evaluates for.
class ShiftedReader final : public CellReader
{
public:
    ShiftedReader(const CellReader &cells, int shift) : m_cells(cells), m_shift(shift) {}
    int rowCount() const override { return m_cells.rowCount() - m_shift; }
    const QString &text(int row, int col) const override { return m_cells.text(row + m_shift, col); }
    std::optional<double> number(int row, int col) const override
    {
        return m_cells.number(row + m_shift, col);
    }

private:
    const CellReader &m_cells;
    int m_shift;
};

} // namespace

FormulaResult CellProgram::evaluate(const CellReader &cells) const
{
    if (rowShift == 0)
        return program->evaluate(cells);
    return program->evaluate(ShiftedReader(cells, rowShift));
}

} // namespace Formula

#include "formula/cellprogram.h"

namespace Formula {

FormulaResult CellProgram::evaluate(const CellReader &cells, int index) const
{
    const CellPos pos = Sheet::posOf(index);
    return program->evaluate(Context{cells, pos.row, pos.col, rowShift, cells.book()});
}

} // namespace Formula

#pragma once

#include "formula/program.h"

#include <vector>

namespace Formula {

// The formula of one cell: a parsed program, read rowShift rows further down
// than the rows written in the text it was parsed from.
struct CellProgram
{
    const Program *program = nullptr;
    int rowShift = 0;

    explicit operator bool() const { return program != nullptr; }
    // index: the cell's own position in reading order.
    FormulaResult evaluate(const CellReader &cells, int index) const;
    // Calls visit(area) for each area of cells this formula reads until it returns true;
    // returns whether one did.
    template <typename Visit> bool anyInput(Visit &&visit) const
    {
        for (CellArea area : program->inputs()) {
            if (area.bottom < WholeColumnBottom) {
                area.top += rowShift;
                area.bottom += rowShift;
            }
            if (visit(area))
                return true;
        }
        return false;
    }
    template <typename Visit> void forEachInput(Visit &&visit) const
    {
        anyInput([&](const CellArea &area) {
            visit(area);
            return false;
        });
    }
};

// The formula of each cell in reading order; empty for a plain cell.
using CellPrograms = std::vector<CellProgram>;

} // namespace Formula

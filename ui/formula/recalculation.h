#pragma once

#include "formula/cellprogram.h"
#include "formula/workingsheet.h"

#include <vector>

namespace Formula {

// Whether the formula at index reads a formula cell at or after itself in
// reading order (a forward or circular reference).
bool readsForward(int index, const CellProgram& program, const CellPrograms& programs, int rowCount);

// Evaluates the formula cells (indices in reading order) in passes, storing
// each result at once. Without forward references one pass gives the final
// values; otherwise there are three passes, and in the second and third a
// formula is evaluated again only when a cell it reads changed after its last
// evaluation (the same inputs give the same text).
void runPasses(WorkingSheet& sheet, const std::vector<int>& formulas, const CellPrograms& programs,
               bool multiPass);

} // namespace Formula

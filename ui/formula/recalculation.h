#pragma once

#include "formula/cellprogram.h"
#include "formula/workingsheet.h"

#include <QString>
#include <QVector>

#include <vector>

namespace Formula {

// Whether the formula at index reads a formula cell at or after itself in
// reading order (a forward or circular reference).
bool readsForward(int index, const CellProgram &program, const CellPrograms &programs, int rowCount);

// The values a recalculation starts from: plain cells show their raw text,
// formula cells the value they carry. Without forward references every
// formula cell is evaluated before any formula reads it, so its carried value
// is left out (empty) rather than copied.
QVector<QString> startingValues(const QVector<QString> &raws, const QVector<QString> &values,
                                const CellPrograms &programs, bool multiPass);

struct EvaluationOrder
{
    // Per cell: the formula's place in the evaluation, -1 for plain cells.
    std::vector<int> rank;
    bool hasCycles = false;
};

// Evaluates the formula cells (indices in reading order), storing each
// result at once. Without forward references one pass in reading order gives
// the final values (and no ranks). Otherwise each formula is evaluated after
// the formulas it reads; formulas that read each other in a cycle get three
// passes in reading order, starting from their carried values (numbers only,
// anything else reads as empty), and settle on finite numbers.
EvaluationOrder runPasses(WorkingSheet &sheet, const std::vector<int> &formulas, const CellPrograms &programs,
                          bool multiPass);

} // namespace Formula

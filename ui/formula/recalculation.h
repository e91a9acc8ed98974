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

// Evaluates the formula cells (indices in reading order) in passes, storing
// each result at once. Without forward references one pass gives the final
// values; otherwise there are three passes, and in the second and third a
// formula is evaluated again only when a cell it reads changed after its last
// evaluation (the same inputs give the same text).
void runPasses(WorkingSheet &sheet, const std::vector<int> &formulas, const CellPrograms &programs,
               bool multiPass);

} // namespace Formula

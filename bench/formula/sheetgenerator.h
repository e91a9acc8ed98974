#pragma once

#include "formula/sheet.h"

// Sheets shaped like a working spreadsheet, for timing the engine.
namespace FormulaBench {

// Column A holds numbers; columns B to Z hold formulas that read cells to
// their left in the same row: arithmetic, SUM/AVERAGE/MIN/MAX over short
// ranges, ROUND, IF with a comparison, POWER, ABS and text functions.
// With everyRowParsed, odd rows end their formulas with a space (no change
// to any result), so no formula equals the one above it in row numbers only.
Formula::Sheet rowPatternSheet(int rows, bool everyRowParsed = false);

// A1 = A2+1, A2 = A3+1, ... : `length` formulas each reading the next row,
// the last row a number.
Formula::Sheet forwardChainSheet(int length);

} // namespace FormulaBench

#pragma once

#include <QString>

namespace WorkbookIo {

// A shared formula as written for its first cell, moved to a cell rowDelta
// rows and colDelta columns away: relative references (those without "$")
// move along, absolute ones stay, text in quotes is left alone. A reference
// moved off the sheet becomes #REF!.
QString shiftFormula(const QString &formula, int rowDelta, int colDelta);

} // namespace WorkbookIo

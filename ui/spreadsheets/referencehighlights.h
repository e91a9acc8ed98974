#pragma once

#include "spreadsheets/sheetmodel.h"

#include <QColor>
#include <QList>

namespace Spreadsheets {

// A reference of a formula being looked at, with the colour it is drawn in.
struct ReferenceHighlight
{
    CellRange range;
    QColor color;
};

// The distinct references and ranges (B3, A1:C4; one upper-case letter and
// digits) of a text beginning with "=", coloured in order of first
// appearance from an eight-colour cycle. Empty for any other text.
QList<ReferenceHighlight> referenceHighlights(const QString &formula);

// The colour a cell is outlined in: that of the first highlight covering it.
const ReferenceHighlight *highlightAt(const QList<ReferenceHighlight> &highlights, int row, int col);

} // namespace Spreadsheets

#include "spreadsheets/referencehighlights.h"

#include "formula/sheet.h"

#include <QRegularExpression>
#include <array>

namespace Spreadsheets {

namespace {

constexpr std::array<QRgb, 8> kCycle{0x3b82f6, 0xf97316, 0xa855f7, 0x22c55e,
                                     0xef4444, 0xeab308, 0x06b6d4, 0xec4899};

// A reference is not part of a longer name: the G10 in LOG10(2) is none.
const QRegularExpression kReference(QStringLiteral("(?<![A-Za-z0-9_.])([A-Z])([0-9]+)(?::([A-Z])([0-9]+))?"
                                                   "(?![A-Za-z0-9_(])"));

} // namespace

QList<ReferenceHighlight> referenceHighlights(const QString &formula)
{
    QList<ReferenceHighlight> highlights;
    if (!Formula::isFormulaText(formula))
        return highlights;
    QStringList seen;
    for (const QRegularExpressionMatch &match : kReference.globalMatch(formula)) {
        const QString text = match.captured(0);
        if (seen.contains(text))
            continue;
        seen.append(text);
        const int row1 = match.captured(2).toInt() - 1;
        const int col1 = match.captured(1).front().unicode() - u'A';
        const bool isRange = match.hasCaptured(3);
        const int row2 = isRange ? match.captured(4).toInt() - 1 : row1;
        const int col2 = isRange ? match.captured(3).front().unicode() - u'A' : col1;
        const QColor color = QColor::fromRgb(kCycle[(seen.size() - 1) % kCycle.size()]);
        if (row1 < 0 || row2 < 0)
            continue; // row 0 does not exist; the colour is still used up
        highlights.append({CellRange::between(row1, col1, row2, col2), color});
    }
    return highlights;
}

const ReferenceHighlight *highlightAt(const QList<ReferenceHighlight> &highlights, int row, int col)
{
    for (const ReferenceHighlight &highlight : highlights) {
        const CellRange &r = highlight.range;
        if (row >= r.top && row <= r.bottom && col >= r.left && col <= r.right)
            return &highlight;
    }
    return nullptr;
}

} // namespace Spreadsheets

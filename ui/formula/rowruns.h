#pragma once

#include <QStringView>
#include <QVarLengthArray>

// Formulas that differ only in their row numbers. A row run is one upper-case
// letter A to Z followed by digits that begin with 1 to 9 and name a row up to
// MaxRunRow; the runs are found left to right without overlap, as arithmetic
// finds references, in the text with every "$" removed.
namespace Formula {

inline constexpr int MaxRunRow = 99999999;

struct TextSpan
{
    qsizetype start;
    qsizetype length;
    bool operator==(const TextSpan &) const = default;
};
using TextSpans = QVarLengthArray<TextSpan, 8>;

// The row runs of a text, in order.
TextSpans rowRuns(QStringView text);

// Whether formula equals original, "$" signs aside, except that each row run
// of original names a row rowDistance further down in formula (the same
// letter, a row run there too); runs that are no row runs must be equal.
bool differsOnlyInRows(QStringView formula, QStringView original, int rowDistance);

} // namespace Formula

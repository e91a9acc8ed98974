#pragma once

#include "formula/sheet.h"

#include <QList>
#include <QStringView>

#include <climits>
#include <optional>

namespace Formula {

// The bottom row of a whole-column reference (A:A), beyond every sheet.
inline constexpr int WholeColumnBottom = INT_MAX - 2;

// A rectangle of cells, corners included. Rows may lie beyond the sheet:
// such cells read as empty.
struct CellArea
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    bool operator==(const CellArea &) const = default;
    bool contains(int row, int col) const
    {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
    qint64 cellCount() const { return qint64(bottom - top + 1) * (right - left + 1); }
};

// Exactly one upper-case letter A to Z and one or more decimal digits naming
// a row from 1 up; rows too large to count are kept as INT_MAX - 1.
std::optional<CellPos> parseCellRef(QStringView text);

// As parseCellRef after upper-casing the text.
std::optional<CellPos> parseCellRefIgnoringCase(QStringView text);

// Text with exactly one ":" whose two sides, trimmed, are cell references.
std::optional<CellArea> parseRange(QStringView text);

// The cells of a range row by row, left to right, clipped to rowCount rows
// (cells beyond the sheet would be empty anyway). Nothing for no range.
std::optional<QList<CellPos>> expandRange(QStringView text, int rowCount = INT_MAX);

} // namespace Formula

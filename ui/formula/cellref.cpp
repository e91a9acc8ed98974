#include "formula/cellref.h"

#include "formula/textrules.h"

#include <QString>

#include <algorithm>

namespace Formula {

std::optional<CellPos> parseCellRef(QStringView text)
{
    if (text.size() < 2)
        return std::nullopt;
    const char16_t letter = text[0].unicode();
    if (letter < u'A' || letter > u'Z')
        return std::nullopt;
    constexpr qint64 largestRow = INT_MAX - 1;
    qint64 rowNumber = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isAsciiDigit(c))
            return std::nullopt;
        rowNumber = std::min(rowNumber * 10 + (c - u'0'), largestRow + 1);
    }
    if (rowNumber == 0)
        return std::nullopt;
    return CellPos{int(rowNumber - 1), letter - u'A'};
}

std::optional<CellPos> parseCellRefIgnoringCase(QStringView text)
{
    bool ascii = true;
    for (const QChar ch : text)
        ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
        if (text.isEmpty())
            return std::nullopt;
        const char16_t first = text[0].unicode();
        if (first >= u'a' && first <= u'z') {
            QString upper = text.toString();
            upper[0] = QChar(first - u'a' + u'A');
            return parseCellRef(upper);
        }
        return parseCellRef(text);
    }
    // A few non-ASCII letters upper-case to A to Z (dotless i, long s).
    return parseCellRef(text.toString().toUpper());
}

std::optional<CellArea> parseRange(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0 || text.indexOf(u':', colon + 1) >= 0)
        return std::nullopt;
    const auto first = parseCellRef(trimmedView(text.first(colon)));
    const auto second = parseCellRef(trimmedView(text.sliced(colon + 1)));
    if (!first || !second)
        return std::nullopt;
    return CellArea{std::min(first->row, second->row), std::min(first->col, second->col),
                    std::max(first->row, second->row), std::max(first->col, second->col)};
}

std::optional<QList<CellPos>> expandRange(QStringView text, int rowCount)
{
    const auto area = parseRange(text);
    if (!area)
        return std::nullopt;
    QList<CellPos> cells;
    const int bottom = std::min(area->bottom, rowCount - 1);
    for (int row = area->top; row <= bottom; ++row) {
        for (int col = area->left; col <= area->right; ++col)
            cells.append({row, col});
    }
    return cells;
}

} // namespace Formula

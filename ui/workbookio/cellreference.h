#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace WorkbookIo {

struct CellAddress
{
    int row = 0; // from 0
    int col = 0; // from 0
    bool operator==(const CellAddress &) const = default;
};

// "B3" → {2, 1}; column letters A to XFD and rows 1 to 1048576, nothing else.
std::optional<CellAddress> parseCellAddress(QStringView text);
// The same over the bytes of a worksheet's attribute.
std::optional<CellAddress> parseCellAddress(std::string_view text);
// The column letters of a column index from 0 (0 → A, 26 → AA).
QString columnLetters(int col);
// {2, 1} → "B3".
QString cellAddressText(int row, int col);

} // namespace WorkbookIo

#include "workbookio/cellreference.h"

#include "workbookio/cellsink.h"

#include <type_traits>

namespace WorkbookIo {

namespace {

// Characters are compared as code units, so one body serves UTF-16 and UTF-8.
template <typename Text> std::optional<CellAddress> parseAddress(const Text &text)
{
    const auto code = [&](qsizetype i) -> int {
        if constexpr (std::is_same_v<Text, std::string_view>)
            return static_cast<unsigned char>(text[size_t(i)]);
        else
            return text[i].unicode();
    };
    const qsizetype size = qsizetype(text.size());
    qsizetype i = 0;
    int col = 0;
    while (i < size && i < 4 && code(i) >= 'A' && code(i) <= 'Z') {
        col = col * 26 + (code(i) - 'A' + 1);
        ++i;
    }
    if (i == 0 || i > 3 || col > MaxFileColumns || i == size || code(i) == '0')
        return std::nullopt;
    qint64 row = 0;
    for (; i < size; ++i) {
        if (code(i) < '0' || code(i) > '9' || row > MaxFileRows)
            return std::nullopt;
        row = row * 10 + (code(i) - '0');
    }
    if (row < 1 || row > MaxFileRows)
        return std::nullopt;
    return CellAddress{int(row - 1), col - 1};
}

} // namespace

std::optional<CellAddress> parseCellAddress(QStringView text)
{
    return parseAddress(text);
}

std::optional<CellAddress> parseCellAddress(std::string_view text)
{
    return parseAddress(text);
}

QString columnLetters(int col)
{
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString cellAddressText(int row, int col)
{
    return columnLetters(col) + QString::number(row + 1);
}

} // namespace WorkbookIo

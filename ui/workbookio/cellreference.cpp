#include "workbookio/cellreference.h"

#include "workbookio/cellsink.h"

namespace WorkbookIo {

std::optional<CellAddress> parseCellAddress(QStringView text)
{
    qsizetype i = 0;
    int col = 0;
    while (i < text.size() && i < 4 && text[i] >= u'A' && text[i] <= u'Z') {
        col = col * 26 + (text[i].unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i > 3 || col > MaxFileColumns || i == text.size() || text[i] == u'0')
        return std::nullopt;
    qint64 row = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9' || row > MaxFileRows)
            return std::nullopt;
        row = row * 10 + (text[i].unicode() - u'0');
    }
    if (row < 1 || row > MaxFileRows)
        return std::nullopt;
    return CellAddress{int(row - 1), col - 1};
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

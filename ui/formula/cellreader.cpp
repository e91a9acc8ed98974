#include "formula/cellreader.h"

#include "formula/numbertext.h"

namespace Formula {

namespace {
const QString &emptyText()
{
    static const QString empty;
    return empty;
}
} // namespace

const QString &SheetReader::text(int row, int col) const
{
    return m_sheet.contains(row, col) ? m_sheet.value(row, col) : emptyText();
}

std::optional<double> SheetReader::number(int row, int col) const
{
    return parseLooseNumber(text(row, col));
}

} // namespace Formula

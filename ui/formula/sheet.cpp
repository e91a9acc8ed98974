#include "formula/sheet.h"

#include <algorithm>

namespace Formula {

Sheet::Sheet(int rowCount)
{
    setRowCount(rowCount);
}

Sheet Sheet::fromRaws(const QList<QStringList> &rows, int minimumRowCount)
{
    Sheet sheet(std::max(minimumRowCount, int(rows.size())));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &cells = rows[row];
        for (int col = 0; col < std::min(int(cells.size()), ColumnCount); ++col)
            sheet.setCell(row, col, cells[col], cells[col]);
    }
    return sheet;
}

void Sheet::setRowCount(int rowCount)
{
    m_rowCount = std::max(0, rowCount);
    m_raws.resize(qsizetype(m_rowCount) * ColumnCount);
    m_values.resize(qsizetype(m_rowCount) * ColumnCount);
}

void Sheet::setCell(int row, int col, const QString &raw, const QString &value)
{
    const int index = indexOf(row, col);
    m_raws[index] = raw;
    m_values[index] = value;
}

void Sheet::setValues(QVector<QString> values)
{
    Q_ASSERT(values.size() == m_raws.size());
    m_values = std::move(values);
}

} // namespace Formula

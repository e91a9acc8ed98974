#include "spreadsheets/gridstate.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Spreadsheets {

using Formula::ColumnCount;
using Formula::Sheet;

void GridState::setRowCount(int rowCount)
{
    cells.setRowCount(rowCount);
    formats.resize(qsizetype(rowCount) * ColumnCount);
}

GridState gridOf(Formula::Sheet cells)
{
    GridState grid;
    grid.formats.resize(qsizetype(cells.rowCount()) * ColumnCount);
    grid.cells = std::move(cells);
    return grid;
}

GridState readStoredData(const QJsonArray &data)
{
    GridState grid;
    grid.setRowCount(std::max<int>(kDefaultRowCount, int(data.size())));
    for (int row = 0; row < data.size(); ++row) {
        const QJsonArray entries = data[row].toArray();
        for (int col = 0; col < std::min<int>(ColumnCount, int(entries.size())); ++col) {
            const QJsonValue entry = entries[col];
            if (entry.isString()) {
                const QString raw = entry.toString();
                grid.cells.setCell(row, col, raw, raw);
            } else if (entry.isObject()) {
                const QJsonObject object = entry.toObject();
                const QString raw = object.value(QLatin1String("raw")).toString();
                grid.cells.setCell(row, col, raw, raw);
                grid.formats[Sheet::indexOf(row, col)] = object.value(QLatin1String("fmt")).toObject();
            }
        }
    }
    return grid;
}

QJsonArray storedData(const GridState &grid)
{
    QJsonArray rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QJsonArray entries;
        for (int col = 0; col < ColumnCount; ++col) {
            const CellFormat &format = grid.format(row, col);
            if (format.isEmpty()) {
                entries.append(grid.cells.raw(row, col));
            } else {
                QJsonObject entry;
                entry.insert(QLatin1String("raw"), grid.cells.raw(row, col));
                entry.insert(QLatin1String("fmt"), format);
                entries.append(entry);
            }
        }
        rows.append(entries);
    }
    return rows;
}

QString storedDataText(const GridState &grid)
{
    return QString::fromUtf8(QJsonDocument(storedData(grid)).toJson(QJsonDocument::Compact));
}

} // namespace Spreadsheets

#include "spreadsheets/records.h"

#include <QJsonDocument>

namespace Spreadsheets {

Spreadsheet Spreadsheet::fromRow(const Db::Row &row)
{
    Spreadsheet workbook;
    workbook.id = row.text(0);
    workbook.userId = row.text(1);
    workbook.name = row.text(2);
    workbook.description = row.optText(3);
    workbook.pinned = row.flag(4);
    workbook.createdAt = row.instant(5);
    workbook.updatedAt = row.instant(6);
    return workbook;
}

SpreadsheetSheet SpreadsheetSheet::fromRow(const Db::Row &row)
{
    SpreadsheetSheet sheet;
    sheet.id = row.text(0);
    sheet.spreadsheetId = row.text(1);
    sheet.name = row.text(2);
    sheet.sheetIndex = int(row.integer(3));
    const QJsonDocument data = QJsonDocument::fromJson(row.text(4).toUtf8());
    if (data.isArray())
        sheet.data = data.array();
    const QJsonDocument config = QJsonDocument::fromJson(row.text(5).toUtf8());
    if (config.isObject())
        sheet.config = config.object();
    sheet.createdAt = row.instant(6);
    sheet.updatedAt = row.instant(7);
    return sheet;
}

} // namespace Spreadsheets

#pragma once

#include "db/row.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <array>
#include <optional>

namespace Spreadsheets {

// A workbook as the list holds it.
struct Spreadsheet
{
    QString id;
    QString userId;
    QString name;
    std::optional<QString> description; // stored, never shown
    bool pinned = false;
    QDateTime createdAt;
    QDateTime updatedAt;

    static constexpr std::array kColumns{"id",     "user_id",    "name",      "description",
                                         "pinned", "created_at", "updated_at"};
    static Spreadsheet fromRow(const Db::Row &row);
};

// One sheet of a workbook. `data` and `config` are parsed on the database
// worker: an empty or unreadable column gives an empty array / object.
struct SpreadsheetSheet
{
    QString id;
    QString spreadsheetId;
    QString name;
    int sheetIndex = 0;
    QJsonArray data;
    QJsonObject config;
    QDateTime createdAt;
    QDateTime updatedAt;

    static constexpr std::array kColumns{"id",   "spreadsheet_id", "name",       "sheet_index",
                                         "data", "config",         "created_at", "updated_at"};
    static SpreadsheetSheet fromRow(const Db::Row &row);
};

} // namespace Spreadsheets

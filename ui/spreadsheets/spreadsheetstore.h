#pragma once

#include "db/partialupdate.h"
#include "spreadsheets/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Spreadsheets {

// The fields of a workbook a partial update may change.
struct SpreadsheetPatch
{
    static constexpr const char *kTable = "spreadsheets";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> name;
    Db::SetNullable<QString> description;
    Db::Set<bool> pinned;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("name", name);
        update.set("description", description);
        update.set("pinned", pinned);
    }
};

// The fields of a sheet an update may change; nothing runs when none is set.
struct SheetPatch
{
    std::optional<QString> name;
    std::optional<QJsonArray> data;  // serialised on the database worker
    std::optional<QString> dataText; // rows already serialised (`storedDataText`); instead of `data`
    std::optional<QJsonObject> config;
    std::optional<int> sheetIndex;

    bool isEmpty() const { return !name && !data && !dataText && !config && !sheetIndex; }
};

inline constexpr char kFirstSheetName[] = "Sheet1";

// The user's workbooks and their sheets. SQL only.
class SpreadsheetStore final
{
public:
    explicit SpreadsheetStore(Db::Database &db) : m_db(db) {}

    // Pinned first, then the most recently changed.
    QCoro::Task<QList<Spreadsheet>> listSpreadsheets(QString userId);
    // The workbook and its "Sheet1", together or not at all.
    QCoro::Task<Spreadsheet> createSpreadsheet(QString userId, QString name,
                                               std::optional<QString> description);
    QCoro::Task<void> updateSpreadsheet(QString spreadsheetId, SpreadsheetPatch patch);
    QCoro::Task<void> deleteSpreadsheet(QString spreadsheetId);

    QCoro::Task<QList<SpreadsheetSheet>> listSheets(QString spreadsheetId);
    QCoro::Task<SpreadsheetSheet> createSheet(QString spreadsheetId, QString name, int sheetIndex);
    // Also moves the workbook up in the list (its updated_at becomes the sheet's).
    QCoro::Task<void> updateSheet(QString sheetId, SheetPatch patch);
    QCoro::Task<void> deleteSheet(QString sheetId);
    // Replaces every sheet of the workbook with `sheets` (names and data, in
    // order) in one transaction: a failure leaves the workbook as it was.
    QCoro::Task<QList<SpreadsheetSheet>> replaceSheets(QString spreadsheetId, QList<SpreadsheetSheet> sheets);

private:
    Db::Database &m_db;
};

} // namespace Spreadsheets

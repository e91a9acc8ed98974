#include "spreadsheets/spreadsheetstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QJsonDocument>

namespace Spreadsheets {

using Common::sqlValues;

namespace {

const QString kInsertSheet = QStringLiteral(
    "INSERT INTO spreadsheet_sheets (id, spreadsheet_id, name, sheet_index, data, config, created_at, "
    "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7,$8)");

Db::Params newSheetValues(const SpreadsheetSheet &sheet, const QString &now)
{
    return sqlValues(sheet.id, sheet.spreadsheetId, sheet.name, sheet.sheetIndex, QStringLiteral("[]"),
                     QStringLiteral("{}"), now, now);
}

SpreadsheetSheet newSheet(const QString &spreadsheetId, const QString &name, int sheetIndex,
                          const QString &now)
{
    SpreadsheetSheet sheet;
    sheet.id = Db::newId();
    sheet.spreadsheetId = spreadsheetId;
    sheet.name = name;
    sheet.sheetIndex = sheetIndex;
    sheet.createdAt = sheet.updatedAt = Db::parseInstant(now);
    return sheet;
}

QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Runs on the worker: serialising a large grid must not block the UI thread.
void writeSheetPatch(Db::Tx &tx, const QString &sheetId, const SheetPatch &patch, const QString &now)
{
    QStringList assignments;
    Db::Params values;
    const auto assign = [&](const char *column, const QVariant &value) {
        values.append(value);
        assignments.append(QStringLiteral("%1 = $%2").arg(QLatin1String(column)).arg(values.size()));
    };
    if (patch.name)
        assign("name", *patch.name);
    if (patch.data)
        assign("data", jsonText(*patch.data));
    else if (patch.dataText)
        assign("data", *patch.dataText);
    if (patch.config)
        assign("config", jsonText(*patch.config));
    if (patch.sheetIndex)
        assign("sheet_index", *patch.sheetIndex);
    assign("updated_at", now);
    values.append(sheetId);
    tx.execute(QStringLiteral("UPDATE spreadsheet_sheets SET %1 WHERE id = $%2")
                   .arg(assignments.join(QLatin1Char(',')))
                   .arg(values.size()),
               values);
    tx.execute(QStringLiteral("UPDATE spreadsheets SET updated_at = $1 WHERE id = (SELECT spreadsheet_id "
                              "FROM spreadsheet_sheets WHERE id = $2)"),
               sqlValues(now, sheetId));
}

} // namespace

QCoro::Task<QList<Spreadsheet>> SpreadsheetStore::listSpreadsheets(QString userId)
{
    co_return co_await m_db.select<Spreadsheet>(
        QStringLiteral("SELECT * FROM spreadsheets WHERE user_id = $1 ORDER BY pinned DESC, updated_at DESC"),
        sqlValues(userId));
}

QCoro::Task<Spreadsheet> SpreadsheetStore::createSpreadsheet(QString userId, QString name,
                                                             std::optional<QString> description)
{
    const QString now = Db::nowIso();
    Spreadsheet workbook;
    workbook.id = Db::newId();
    workbook.userId = userId;
    workbook.name = name;
    workbook.description = description;
    workbook.createdAt = workbook.updatedAt = Db::parseInstant(now);
    const Db::Params workbookValues =
        sqlValues(workbook.id, userId, name, description ? QVariant(*description) : QVariant(), now, now);
    const Db::Params sheetValues =
        newSheetValues(newSheet(workbook.id, QString::fromLatin1(kFirstSheetName), 0, now), now);
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(QStringLiteral("INSERT INTO spreadsheets (id, user_id, name, description, created_at, "
                                  "updated_at) VALUES ($1,$2,$3,$4,$5,$6)"),
                   workbookValues);
        tx.execute(kInsertSheet, sheetValues);
    });
    co_return workbook;
}

QCoro::Task<void> SpreadsheetStore::updateSpreadsheet(QString spreadsheetId, SpreadsheetPatch patch)
{
    const std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, spreadsheetId, Db::nowIso());
    if (!statement)
        co_return;
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> SpreadsheetStore::deleteSpreadsheet(QString spreadsheetId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM spreadsheets WHERE id = $1"), sqlValues(spreadsheetId));
}

QCoro::Task<QList<SpreadsheetSheet>> SpreadsheetStore::listSheets(QString spreadsheetId)
{
    co_return co_await m_db.select<SpreadsheetSheet>(
        QStringLiteral("SELECT * FROM spreadsheet_sheets WHERE spreadsheet_id = $1 ORDER BY sheet_index"),
        sqlValues(spreadsheetId));
}

QCoro::Task<SpreadsheetSheet> SpreadsheetStore::createSheet(QString spreadsheetId, QString name,
                                                            int sheetIndex)
{
    const QString now = Db::nowIso();
    const SpreadsheetSheet sheet = newSheet(spreadsheetId, name, sheetIndex, now);
    co_await m_db.execute(kInsertSheet, newSheetValues(sheet, now));
    co_return sheet;
}

QCoro::Task<void> SpreadsheetStore::updateSheet(QString sheetId, SheetPatch patch)
{
    if (patch.isEmpty())
        co_return;
    const QString now = Db::nowIso();
    co_await m_db.transaction([&](Db::Tx &tx) {
        writeSheetPatch(tx, sheetId, patch, now);
        // A large sheet's stored text runs to tens of megabytes, and handing
        // that much memory back to the system kept the UI thread busy for
        // ~100 ms: the last copy is let go here, on the database worker.
        patch = SheetPatch();
    });
}

QCoro::Task<void> SpreadsheetStore::deleteSheet(QString sheetId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM spreadsheet_sheets WHERE id = $1"), sqlValues(sheetId));
}

QCoro::Task<QList<SpreadsheetSheet>> SpreadsheetStore::replaceSheets(QString spreadsheetId,
                                                                     QList<SpreadsheetSheet> sheets)
{
    const QString now = Db::nowIso();
    QList<SpreadsheetSheet> created;
    for (int index = 0; index < sheets.size(); ++index) {
        SpreadsheetSheet sheet = newSheet(spreadsheetId, sheets[index].name, index, now);
        sheet.data = sheets[index].data;
        created.append(sheet);
    }
    const Db::Params byWorkbook = sqlValues(spreadsheetId);
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(QStringLiteral("DELETE FROM spreadsheet_sheets WHERE spreadsheet_id = $1"), byWorkbook);
        for (const SpreadsheetSheet &sheet : created) {
            tx.execute(kInsertSheet, newSheetValues(sheet, now));
            SheetPatch patch;
            patch.data = sheet.data;
            writeSheetPatch(tx, sheet.id, patch, now);
        }
    });
    co_return created;
}

} // namespace Spreadsheets

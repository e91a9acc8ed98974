#include "workbookio/importedworkbook.h"

#include "workbookio/workbookreader.h"

namespace WorkbookIo {

namespace {

class ImportSink final : public CellSink
{
public:
    void beginSheet(const QString &name) override
    {
        if (m_workbook.sheets.size() == MaxImportedSheets)
            throw Error(QStringLiteral("the file has more than %1 sheets").arg(MaxImportedSheets));
        m_workbook.sheets.append({name, Formula::Sheet(ImportRowCount)});
    }

    void cell(int row, int col, const QString &formula, const CellValue &value) override
    {
        Formula::Sheet &sheet = m_workbook.sheets.last().cells;
        if (!sheet.contains(row, col))
            return;
        const QString text = value.toText();
        sheet.setCell(row, col, formula.isEmpty() ? text : QLatin1Char('=') + formula, text);
    }

    void unreadableCell(int row, int col) override
    {
        if (m_workbook.sheets.last().cells.contains(row, col))
            ++m_workbook.unreadableCells;
    }

    ImportedWorkbook take() { return std::move(m_workbook); }

private:
    ImportedWorkbook m_workbook;
};

} // namespace

ImportedWorkbook readWorkbook(const QString &path, const ProgressCallback &progress)
{
    ImportSink sink;
    ReadOptions options;
    options.rowLimit = ImportRowCount;
    options.columnLimit = Formula::ColumnCount;
    options.progress = progress;
    readCells(path, sink, options);
    ImportedWorkbook workbook = sink.take();
    if (workbook.sheets.isEmpty())
        throw Error(QStringLiteral("the file holds no sheet"));
    return workbook;
}

QJsonArray storedData(const Formula::Sheet &sheet)
{
    QJsonArray rows;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        QJsonArray cells;
        for (int col = 0; col < Formula::ColumnCount; ++col)
            cells.append(sheet.raw(row, col));
        rows.append(cells);
    }
    return rows;
}

} // namespace WorkbookIo

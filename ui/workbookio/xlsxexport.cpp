#include "workbookio/xlsxexport.h"

#include "formula/workbook.h"
#include "workbookio/cellreference.h"
#include "workbookio/exportcells.h"
#include "workbookio/xlsxwriterlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cstdio>

namespace WorkbookIo {

namespace {

constexpr int RowsBetweenProgressReports = 1024;

// Owns the libxlsxwriter workbook until it is closed (closing frees it).
class WorkbookHandle final
{
public:
    explicit WorkbookHandle(const QByteArray &fileName)
    {
        lxw_workbook_options options{};
        // Rows go to a temporary file as they are written, so that a large
        // sheet does not keep every cell in memory.
        options.constant_memory = LXW_TRUE;
        m_workbook = xlsxWriterLibrary().workbookNew(fileName.constData(), &options);
        if (!m_workbook)
            throw Error(QStringLiteral("the file cannot be created"));
    }
    ~WorkbookHandle()
    {
        // Left unclosed after a failure: freed without writing the package.
        if (m_workbook)
            xlsxWriterLibrary().workbookFree(m_workbook);
    }
    WorkbookHandle(const WorkbookHandle &) = delete;
    WorkbookHandle &operator=(const WorkbookHandle &) = delete;

    lxw_workbook *get() const { return m_workbook; }
    lxw_error close()
    {
        const lxw_error error = xlsxWriterLibrary().workbookClose(m_workbook);
        m_workbook = nullptr;
        return error;
    }

private:
    lxw_workbook *m_workbook = nullptr;
};

[[noreturn]] void failCell(const QString &sheet, int row, int col, lxw_error error)
{
    throw Error(
        QStringLiteral("cell %1 of sheet '%2' cannot be written (%3)")
            .arg(cellAddressText(row, col), sheet, QString::fromUtf8(xlsxWriterLibrary().errorText(error))));
}

// Writes cells, turning texts into UTF-8 in buffers that are reused from
// cell to cell.
class CellWriter final
{
public:
    explicit CellWriter(lxw_worksheet *worksheet) : m_lxw(xlsxWriterLibrary()), m_worksheet(worksheet) {}

    lxw_error write(int row, int col, const QString &raw, const QString &value)
    {
        const ExportCell cell = exportCell(raw, value);
        switch (cell.kind) {
        case ExportCell::Kind::Number:
            return m_lxw.writeNumber(m_worksheet, row, col, cell.number, nullptr);
        case ExportCell::Kind::Text:
            return m_lxw.writeString(m_worksheet, row, col, utf8(m_first, cell.text), nullptr);
        case ExportCell::Kind::NumberFormula:
            // libxlsxwriter drops the formula's one leading "=".
            return m_lxw.writeFormulaNumber(m_worksheet, row, col, utf8(m_first, raw), nullptr, cell.number);
        case ExportCell::Kind::TextFormula:
            return m_lxw.writeFormulaText(m_worksheet, row, col, utf8(m_first, raw), nullptr,
                                          utf8(m_second, cell.text));
        }
        return LXW_NO_ERROR;
    }

private:
    // text as NUL-terminated UTF-8 in buffer, valid until the buffer is used again.
    const char *utf8(QByteArray &buffer, const QString &text)
    {
        const qsizetype space = m_encoder.requiredSpace(text.size()) + 1;
        if (buffer.size() < space)
            buffer.resize(space);
        char *end = m_encoder.appendToBuffer(buffer.data(), text);
        *end = '\0';
        return buffer.constData();
    }

    const XlsxWriterLibrary &m_lxw;
    lxw_worksheet *m_worksheet;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_first;
    QByteArray m_second;
};

void writeSheet(lxw_worksheet *worksheet, const ExportSheet &sheet, const Formula::Sheet &computed,
                const std::function<void(int)> &rowDone)
{
    CellWriter writer(worksheet);
    bool anyCell = false;
    for (int row = 0; row < computed.rowCount(); ++row) {
        for (int col = 0; col < Formula::ColumnCount; ++col) {
            const QString &raw = computed.raw(row, col);
            if (raw.isEmpty())
                continue;
            if (const lxw_error error = writer.write(row, col, raw, computed.value(row, col)))
                failCell(sheet.name, row, col, error);
            anyCell = true;
        }
        if (row % RowsBetweenProgressReports == 0)
            rowDone(row);
    }
    // The used range always starts at A1 (usedRange), while libxlsxwriter
    // would start it at the first cell written; its dimension is only ever
    // read when the sheet is saved.
    if (anyCell) {
        worksheet->dim_rowmin = 0;
        worksheet->dim_colmin = 0;
    }
}

} // namespace

void writeXlsx(const QString &path, const QList<ExportSheet> &sheets, const ProgressCallback &progress)
{
    if (sheets.isEmpty())
        throw Error(QStringLiteral("the workbook has no sheets"));
    QStringList names;
    qint64 totalRows = 0;
    for (const ExportSheet &sheet : sheets) {
        names << sheet.name;
        totalRows += sheet.cells.rowCount() + 1;
    }
    checkSheetNames(names);
    reportProgress(progress, 0);

    // Written next to the target and moved over it once complete, so that a
    // failure never leaves a half-written file or spoils an existing one.
    const QFileInfo target(path);
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    if (!temporary.open())
        throw Error(QStringLiteral("the file cannot be created in %1 (%2)")
                        .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString()));
    temporary.close();
    // A temporary file is private to its owner; the saved file gets the
    // permissions of the file it replaces, or the usual ones.
    temporary.setPermissions(target.exists() ? QFile::permissions(path)
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                   QFile::ReadOther);

    {
        WorkbookHandle workbook(QFile::encodeName(temporary.fileName()));
        // All sheets at once: a formula may read another sheet of the workbook.
        QList<Formula::NamedSheet> named;
        for (const ExportSheet &sheet : sheets)
            named.append({sheet.name, sheet.cells});
        const QList<Formula::Sheet> computed = Formula::recalculateWorkbook(named);
        qint64 rowsDone = 0;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const ExportSheet &sheet = sheets[i];
            lxw_worksheet *worksheet =
                xlsxWriterLibrary().addWorksheet(workbook.get(), sheet.name.toUtf8().constData());
            if (!worksheet)
                throw Error(QStringLiteral("sheet name '%1' is not allowed in .xlsx").arg(sheet.name));
            writeSheet(worksheet, sheet, computed[i], [&](int row) {
                reportProgress(progress, double(rowsDone + row) / double(totalRows));
            });
            rowsDone += sheet.cells.rowCount() + 1;
        }
        if (const lxw_error error = workbook.close())
            throw Error(QStringLiteral("the file cannot be written (%1)")
                            .arg(QString::fromUtf8(xlsxWriterLibrary().errorText(error))));
    }

    // The last chance to cancel: the file at path is replaced only after this.
    reportProgress(progress, 1);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        throw Error(QStringLiteral("the file cannot be saved as %1").arg(QDir::toNativeSeparators(path)));
    temporary.setAutoRemove(false);
}

} // namespace WorkbookIo

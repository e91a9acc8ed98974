#include "workbookio/xlsreader.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <freexl.h>

namespace WorkbookIo {

namespace {

[[noreturn]] void throwUnreadable(const QString &detail)
{
    throw Error(QStringLiteral("the file is not a readable XLS file (%1)").arg(detail));
}

QString describe(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("it cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("there is not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("it is not an Excel 97-2003 workbook");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("it is severely damaged");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("its text uses an unsupported character set");
    default:
        return QStringLiteral("it is damaged, error %1").arg(code);
    }
}

void check(int code)
{
    if (code != FREEXL_OK)
        throwUnreadable(describe(code));
}

class Handle final
{
public:
    explicit Handle(const QString &path)
    {
        check(freexl_open(QFile::encodeName(path).constData(), &m_handle));
    }
    ~Handle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    const void *get() const { return m_handle; }

    unsigned info(unsigned short what) const
    {
        unsigned value = 0;
        check(freexl_get_info(m_handle, what, &value));
        return value;
    }

private:
    const void *m_handle = nullptr;
};

// FreeXL writes dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS"
// and times as "HH:MM:SS"; spreadsheets keep them as day numbers.
double daySerial(int type, const char *text)
{
    const QString value = QString::fromLatin1(text);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    if (type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(value, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? time.msecsSinceStartOfDay() / 86'400'000.0 : 0.0;
    }
    const QDateTime moment =
        type == FREEXL_CELL_DATE
            ? QDateTime(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), QTime(0, 0), QTimeZone::utc())
            : QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        throwUnreadable(QStringLiteral("a date cannot be read"));
    QDateTime utc = moment;
    utc.setTimeZone(QTimeZone::utc());
    return double(epoch.msecsTo(utc)) / 86'400'000.0;
}

CellValue cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return CellValue::ofNumber(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return CellValue::ofNumber(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return CellValue::ofText(QString::fromUtf8(cell.value.text_value));
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return CellValue::ofNumber(daySerial(cell.type, cell.value.text_value));
    default:
        return {};
    }
}

} // namespace

void readXls(const QString &path, CellSink &sink, const ReadOptions &options)
{
    Handle handle(path);
    const unsigned protection = handle.info(FREEXL_BIFF_PASSWORD);
    if (protection == FREEXL_BIFF_OBFUSCATED)
        throwUnreadable(QStringLiteral("it is protected by a password"));
    const unsigned sheetCount = handle.info(FREEXL_BIFF_SHEET_COUNT);
    if (sheetCount == 0)
        throwUnreadable(QStringLiteral("it holds no worksheet"));
    reportProgress(options.progress, 0);

    const QString emptyName;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char *name = nullptr;
        check(freexl_get_worksheet_name(handle.get(), index, &name));
        sink.beginSheet(name ? QString::fromUtf8(name) : emptyName);
        check(freexl_select_active_worksheet(handle.get(), index));
        unsigned rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(handle.get(), &rows, &columns));
        const unsigned keptRows = std::min<unsigned>(rows, unsigned(options.rowLimit));
        const unsigned short keptColumns = std::min<unsigned short>(
            columns, static_cast<unsigned short>(std::min(options.columnLimit, 65535)));
        for (unsigned row = 0; row < keptRows; ++row) {
            for (unsigned short col = 0; col < keptColumns; ++col) {
                FreeXL_CellValue cell;
                check(freexl_get_cell_value(handle.get(), row, col, &cell));
                const CellValue value = cellValue(cell);
                if (value.kind != CellValue::Kind::Empty)
                    sink.cell(int(row), col, QString(), value);
            }
            if (row % 1024 == 0)
                reportProgress(options.progress, (index + double(row) / keptRows) / sheetCount);
        }
        reportProgress(options.progress, double(index + 1) / sheetCount);
    }
}

} // namespace WorkbookIo

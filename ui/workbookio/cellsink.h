#pragma once

#include "workbookio/workbookerror.h"

#include <QString>

#include <limits>

namespace WorkbookIo {

// A cell's value as a workbook file stores it. Dates are numbers (days since
// the workbook's epoch), as spreadsheet files keep them.
struct CellValue
{
    enum class Kind : quint8 { Empty, Number, Text, Boolean };
    Kind kind = Kind::Empty;
    bool boolean = false;
    double number = 0;
    QString text; // Text only; error values such as #DIV/0! are texts too

    static CellValue ofNumber(double number) { return {Kind::Number, false, number, {}}; }
    static CellValue ofText(QString text) { return {Kind::Text, false, 0, std::move(text)}; }
    static CellValue ofBoolean(bool boolean) { return {Kind::Boolean, boolean, 0, {}}; }

    // Numbers as the formula engine writes them, booleans as true or false.
    QString toText() const;
};

// Receives the cells of a workbook as a reader finds them: the sheets in tab
// order, each sheet's cells in the order the file lists them.
class CellSink
{
public:
    virtual ~CellSink() = default;
    virtual void beginSheet(const QString &name) = 0;
    // row and col count from 0; formula is the formula text without "=", or
    // empty for a plain cell.
    virtual void cell(int row, int col, const QString &formula, const CellValue &value) = 0;
    // A cell whose value the file gives in a way that cannot be read (a
    // shared text that does not exist); other readers show it empty, and so
    // it stays.
    virtual void unreadableCell(int row, int col)
    {
        Q_UNUSED(row);
        Q_UNUSED(col);
    }
};

// The largest sheet a workbook file can describe (XFD1048576).
inline constexpr int MaxFileRows = 1048576;
inline constexpr int MaxFileColumns = 16384;

struct ReadOptions
{
    // Cells at or beyond these are read (the file must still be sound) but
    // not handed to the sink.
    int rowLimit = std::numeric_limits<int>::max();
    int columnLimit = std::numeric_limits<int>::max();
    ProgressCallback progress;
    // The most bytes one part of a zipped workbook may unpack to: a zip bomb
    // stops with an error here instead of filling the disk or memory.
    qint64 partByteLimit = qint64(1024) * 1024 * 1024;

    bool keeps(int row, int col) const { return row < rowLimit && col < columnLimit; }
};

} // namespace WorkbookIo

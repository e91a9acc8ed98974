#pragma once

#include "formula/sheet.h"
#include "formula/value.h"

#include <QString>

#include <optional>

namespace Formula {

class SheetSet;

// What formulas read: the shown text of a cell and that text read as a loose
// number. Cells beyond the sheet read as empty.
class CellReader
{
public:
    virtual ~CellReader() = default;
    virtual int rowCount() const = 0;
    virtual const QString &text(int row, int col) const = 0;
    virtual std::optional<double> number(int row, int col) const = 0;
    // The cell's text as a formula reads it (see cellValue).
    virtual Value value(int row, int col) const { return cellValue(text(row, col)); }
    // The workbook's other sheets, for formulas that name them.
    virtual const SheetSet *book() const { return nullptr; }
};

// Reads the values of a Sheet as they are.
class SheetReader final : public CellReader
{
public:
    explicit SheetReader(const Sheet &sheet) : m_sheet(sheet) {}
    int rowCount() const override { return m_sheet.rowCount(); }
    const QString &text(int row, int col) const override;
    std::optional<double> number(int row, int col) const override;

private:
    const Sheet &m_sheet;
};

} // namespace Formula

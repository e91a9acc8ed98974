#pragma once

#include "formula/expression.h"
#include "formula/sheet.h"

#include <QString>
#include <QStringView>

// The spreadsheet formula engine: text in, text out, no state of its own.
namespace Formula {

// The result text of a formula (its text including the leading "=") against
// the values of a sheet.
QString evaluateFormula(QStringView formula, const Sheet &sheet);

// A sheet with the same cells whose values are up to date: plain cells show
// their raw text, each formula is evaluated after the formulas it reads, and
// formulas in a cycle get three passes from the value they carry. book: the
// workbook's other sheets for formulas that name them. Returns the sheet
// itself when nothing changes.
Sheet recalculateSheet(const Sheet &sheet, const SheetSet *book = nullptr);

} // namespace Formula

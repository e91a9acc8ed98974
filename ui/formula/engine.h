#pragma once

#include "formula/sheet.h"

#include <QString>
#include <QStringView>

// The spreadsheet formula engine: text in, text out, no state of its own.
namespace Formula {

// The result text of a formula (its text including the leading "=") against
// the values of a sheet.
QString evaluateFormula(QStringView formula, const Sheet &sheet);

// A sheet with the same cells whose values are up to date: plain cells show
// their raw text, formula cells are evaluated in reading order, in three
// passes when some formula refers forward or to itself. Formula cells start
// from the value they carry. Returns the sheet itself when nothing changes.
Sheet recalculateSheet(const Sheet &sheet);

} // namespace Formula

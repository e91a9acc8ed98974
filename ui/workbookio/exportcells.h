#pragma once

#include "formula/sheet.h"

#include <QString>
#include <QStringList>

namespace WorkbookIo {

// How one non-empty cell goes into an exported file.
struct ExportCell
{
    enum class Kind { Number, Text, NumberFormula, TextFormula };
    Kind kind = Kind::Text;
    double number = 0; // Number and NumberFormula (the cached result)
    QString text;      // Text: the entered text; TextFormula: the cached result
};

// raw is the entered text, value the computed one. A formula keeps its text
// and caches its value as a number when the value is a decimal number, else
// as text. Other text is a number when, after the loose-number cleaning
// (currency signs, "%", white space, decimal comma), it is one whole number
// (€5 → 5, 50% → 50, 1.234,56 → 1234.56); else it stays text as entered, so
// "3 apples" or "12abc" keep their words. Numbers too large for a double
// (1e999) stay text: the file format has no infinity.
ExportCell exportCell(const QString &raw, const QString &value);

// "A1:" + the letter of the largest column used + the largest row used,
// the two taken separately over the non-empty cells; "A1" when both are the
// first (or the sheet is empty).
QString usedRange(const Formula::Sheet &sheet);

// Throws Error naming the first sheet name the .xlsx format refuses: empty,
// more than 31 characters, any of [ ] * ? / \, an apostrophe at either end,
// or a name used before (compared without regard to case).
void checkSheetNames(const QStringList &names);

// The suggested file name: the workbook name + ".xlsx", "spreadsheet.xlsx"
// for an empty name; "/" becomes "-".
QString exportFileName(const QString &workbookName);

} // namespace WorkbookIo

#pragma once

#include "formula/expression.h"
#include "formula/sheet.h"

#include <QList>
#include <QString>

#include <vector>

namespace Formula {

struct NamedSheet
{
    QString name;
    Sheet sheet;
};

// The sheets of a workbook by name (without regard to case), read as they
// are. Holds its own (shared) copies of the sheets.
class WorkbookSheets final : public SheetSet
{
public:
    explicit WorkbookSheets(QList<NamedSheet> sheets);
    Q_DISABLE_COPY_MOVE(WorkbookSheets)
    const CellReader *sheet(const QString &name) const override;

private:
    QList<NamedSheet> m_sheets;
    std::vector<SheetReader> m_readers;
};

// Every sheet of a workbook recalculated, formulas that name other sheets
// included: sheets are recalculated again, each from its own carried values,
// until no shown value changes (at most once per sheet and once more).
QList<Sheet> recalculateWorkbook(const QList<NamedSheet> &sheets);

// Whether any formula of the sheet may name another sheet (holds a "!").
bool namesOtherSheets(const Sheet &sheet);

} // namespace Formula

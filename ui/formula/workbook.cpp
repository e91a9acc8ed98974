#include "formula/workbook.h"

#include "formula/engine.h"

namespace Formula {

WorkbookSheets::WorkbookSheets(QList<NamedSheet> sheets) : m_sheets(std::move(sheets))
{
    m_readers.reserve(size_t(m_sheets.size()));
    for (const NamedSheet &named : std::as_const(m_sheets))
        m_readers.emplace_back(named.sheet);
}

const CellReader *WorkbookSheets::sheet(const QString &name) const
{
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_readers[size_t(i)];
    }
    return nullptr;
}

QList<Sheet> recalculateWorkbook(const QList<NamedSheet> &sheets)
{
    QList<NamedSheet> shown = sheets;
    for (int round = 0; round <= sheets.size(); ++round) {
        const QList<NamedSheet> before = shown;
        const WorkbookSheets book(before);
        bool changed = false;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            Sheet next = recalculateSheet(sheets[i].sheet, &book);
            if (!(next == before[i].sheet)) {
                changed = true;
                shown[i].sheet = std::move(next);
            }
        }
        if (!changed)
            break;
    }
    QList<Sheet> result;
    result.reserve(shown.size());
    for (NamedSheet &named : shown)
        result.append(std::move(named.sheet));
    return result;
}

bool namesOtherSheets(const Sheet &sheet)
{
    for (const QString &raw : sheet.raws()) {
        if (isFormulaText(raw) && raw.contains(u'!'))
            return true;
    }
    return false;
}

} // namespace Formula

#include "formula/programmemo.h"

namespace Formula {

const CellPrograms& ProgramMemo::programsFor(const QVector<QString>& raws)
{
    std::vector<std::unique_ptr<const Program>> owned(size_t(raws.size()));
    CellPrograms programs(size_t(raws.size()), nullptr);
    for (qsizetype i = 0; i < raws.size(); ++i) {
        const QString& raw = raws.at(i);
        if (!isFormulaText(raw))
            continue;
        std::unique_ptr<const Program>& slot = owned[size_t(i)];
        if (i < m_raws.size() && m_owned[size_t(i)] && m_raws.at(i) == raw)
            slot = std::move(m_owned[size_t(i)]);
        else
            slot = compileFormula(raw);
        programs[size_t(i)] = slot.get();
    }
    m_raws = raws;
    m_owned = std::move(owned);
    m_programs = std::move(programs);
    return m_programs;
}

} // namespace Formula

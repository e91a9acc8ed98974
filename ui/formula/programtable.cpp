#include "formula/programtable.h"

#include "formula/rowruns.h"
#include "formula/sheet.h"

#include <algorithm>
#include <array>

namespace Formula {

std::shared_ptr<const ProgramTable::Parsed> ProgramTable::parse(const QString &raw)
{
    auto parsed = std::make_shared<Parsed>();
    parsed->program = compileFormula(raw, &parsed->rowTemplate);
    return parsed;
}

void ProgramTable::assign(const QVector<QString> &raws, const QVector<QString> *previousRaws)
{
    // Updated in place: a sheet recalculated again mostly keeps its programs.
    const size_t cellCount = size_t(raws.size());
    const size_t comparable = previousRaws ? std::min(m_owned.size(), size_t(previousRaws->size())) : 0;
    if (!previousRaws) {
        m_owned.clear();
        m_programs.clear();
    }
    m_owned.resize(cellCount);
    m_programs.resize(cellCount);
    std::array<int, ColumnCount> lastInColumn;
    lastInColumn.fill(-1);
    for (size_t i = 0; i < cellCount; ++i) {
        const QString &raw = raws.at(qsizetype(i));
        if (!isFormulaText(raw)) {
            if (m_owned[i]) {
                m_owned[i].reset();
                m_programs[i] = {};
            }
            continue;
        }
        const int index = int(i);
        const int col = Sheet::posOf(index).col;
        const int above = lastInColumn[size_t(col)];
        lastInColumn[size_t(col)] = index;
        if (i < comparable && m_owned[i] && previousRaws->at(qsizetype(i)) == raw)
            continue;
        if (above >= 0) {
            const CellProgram &shared = m_programs[size_t(above)];
            const Parsed &parsed = *m_owned[size_t(above)];
            const int distance = Sheet::posOf(index).row - Sheet::posOf(above).row;
            const int shift = shared.rowShift + distance;
            if (shared.program->rowShiftable() &&
                (parsed.rowTemplate ? parsed.rowTemplate->matches(raw, shift)
                                    : differsOnlyInRows(raw, raws.at(above), distance))) {
                m_owned[i] = m_owned[size_t(above)];
                m_programs[i] = {shared.program, shift};
                continue;
            }
        }
        m_owned[i] = parse(raw);
        m_programs[i] = {m_owned[i]->program.get(), 0};
    }
}

void ProgramTable::set(int index, const QString &raw)
{
    std::shared_ptr<const Parsed> &owned = m_owned[size_t(index)];
    if (isFormulaText(raw))
        owned = parse(raw);
    else
        owned.reset();
    m_programs[size_t(index)] = {owned ? owned->program.get() : nullptr, 0};
}

} // namespace Formula

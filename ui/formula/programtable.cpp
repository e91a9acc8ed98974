#include "formula/programtable.h"

#include "formula/referencespans.h"
#include "formula/sheet.h"

#include <array>

namespace Formula {

std::shared_ptr<const ProgramTable::Parsed> ProgramTable::parse(const QString& raw)
{
    auto parsed = std::make_shared<Parsed>();
    parsed->program = compileFormula(raw);
    if (parsed->program->rowShiftable())
        parsed->rowTemplate = RowTemplate::of(raw);
    return parsed;
}

void ProgramTable::assign(const QVector<QString>& raws, const QVector<QString>* previousRaws)
{
    const size_t cellCount = size_t(raws.size());
    std::vector<std::shared_ptr<const Parsed>> owned(cellCount);
    CellPrograms programs(cellCount);
    std::array<int, ColumnCount> lastInColumn;
    lastInColumn.fill(-1);
    for (size_t i = 0; i < cellCount; ++i) {
        const QString& raw = raws.at(qsizetype(i));
        if (!isFormulaText(raw))
            continue;
        const int index = int(i);
        const int col = Sheet::posOf(index).col;
        const int above = lastInColumn[size_t(col)];
        lastInColumn[size_t(col)] = index;
        if (previousRaws && i < m_owned.size() && m_owned[i] && previousRaws->at(qsizetype(i)) == raw) {
            owned[i] = std::move(m_owned[i]);
            programs[i] = m_programs[i];
            continue;
        }
        if (above >= 0) {
            const CellProgram& shared = programs[size_t(above)];
            const Parsed& parsed = *owned[size_t(above)];
            const int distance = Sheet::posOf(index).row - Sheet::posOf(above).row;
            const int shift = shared.rowShift + distance;
            if (shared.program->rowShiftable()
                && (parsed.rowTemplate ? parsed.rowTemplate->matches(raw, shift)
                                       : differsOnlyInRows(raw, raws.at(above), distance))) {
                owned[i] = owned[size_t(above)];
                programs[i] = {shared.program, shift};
                continue;
            }
        }
        owned[i] = parse(raw);
        programs[i] = {owned[i]->program.get(), 0};
    }
    m_owned = std::move(owned);
    m_programs = std::move(programs);
}

void ProgramTable::set(int index, const QString& raw)
{
    std::shared_ptr<const Parsed>& owned = m_owned[size_t(index)];
    if (isFormulaText(raw))
        owned = parse(raw);
    else
        owned.reset();
    m_programs[size_t(index)] = {owned ? owned->program.get() : nullptr, 0};
}

} // namespace Formula

#include "formula/programcache.h"

namespace Formula {

const Program* ProgramCache::get(const QString& formula)
{
    auto found = m_programs.constFind(formula);
    if (found != m_programs.constEnd())
        return found->get();
    std::shared_ptr<const Program> program = compileFormula(formula);
    const Program* raw = program.get();
    m_programs.insert(formula, std::move(program));
    return raw;
}

} // namespace Formula

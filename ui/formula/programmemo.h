#pragma once

#include "formula/recalculation.h"

#include <QVector>

#include <memory>
#include <vector>

namespace Formula {

// The parsed formulas of the last sheet seen: a cell whose text is unchanged
// keeps its program, every other formula cell is parsed afresh.
class ProgramMemo final {
public:
    // One entry per cell of raws (nullptr for plain cells); valid until the next call.
    const CellPrograms& programsFor(const QVector<QString>& raws);

private:
    QVector<QString> m_raws;
    std::vector<std::unique_ptr<const Program>> m_owned;
    CellPrograms m_programs;
};

} // namespace Formula

#pragma once

#include "formula/programtable.h"

#include <QVector>

namespace Formula {

// The parsed formulas of the last sheet seen: a cell whose text is unchanged
// keeps its program, every other formula cell is parsed afresh.
class ProgramMemo final
{
public:
    // One entry per cell of raws (empty for plain cells); valid until the next call.
    const CellPrograms &programsFor(const QVector<QString> &raws);

private:
    QVector<QString> m_raws;
    ProgramTable m_table;
};

} // namespace Formula

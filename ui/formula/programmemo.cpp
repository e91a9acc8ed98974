#include "formula/programmemo.h"

namespace Formula {

const CellPrograms &ProgramMemo::programsFor(const QVector<QString> &raws)
{
    m_table.assign(raws, &m_raws);
    m_raws = raws;
    return m_table.programs();
}

} // namespace Formula

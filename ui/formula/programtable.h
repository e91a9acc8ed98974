#pragma once

#include "formula/cellprogram.h"
#include "formula/rowtemplate.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace Formula {

// The parsed formulas of a sheet's cells. Sheets are mostly filled down: a
// formula that equals the nearest formula above it in its column except for
// row numbers moved by the distance between the two shares that one's
// program, read further down, instead of being parsed again.
class ProgramTable final
{
public:
    // raws: a sheet's entered texts in reading order. With previousRaws (the
    // texts of the last assign), a cell whose text is unchanged keeps its program.
    void assign(const QVector<QString> &raws, const QVector<QString> *previousRaws = nullptr);
    // Parses one cell's text afresh.
    void set(int index, const QString &raw);

    const CellPrograms &programs() const { return m_programs; }
    const CellProgram &at(int index) const { return m_programs[size_t(index)]; }
    size_t size() const { return m_programs.size(); }
    // How many cells share the program of the cell at index (0 for a plain cell).
    long sharers(int index) const { return m_owned[size_t(index)].use_count(); }

private:
    struct Parsed
    {
        std::unique_ptr<const Program> program;
        // For a row-shiftable program parsed from a text without "$".
        std::optional<RowTemplate> rowTemplate;
    };
    static std::shared_ptr<const Parsed> parse(const QString &raw);

    std::vector<std::shared_ptr<const Parsed>> m_owned;
    CellPrograms m_programs;
};

} // namespace Formula

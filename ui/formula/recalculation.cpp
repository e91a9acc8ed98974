#include "formula/recalculation.h"

#include <algorithm>
#include <cstdint>

namespace Formula {

namespace {

constexpr int PassCount = 3;

// Whether any cell of the area (clipped to the sheet) has a stamp of at least since.
bool changedSince(const CellArea &area, int rowCount, const std::vector<std::uint32_t> &changedAt,
                  std::uint32_t since)
{
    const int bottom = std::min(area.bottom, rowCount - 1);
    for (int row = area.top; row <= bottom; ++row) {
        for (int col = area.left; col <= area.right; ++col) {
            if (changedAt[size_t(Sheet::indexOf(row, col))] >= since)
                return true;
        }
    }
    return false;
}

} // namespace

bool readsForward(int index, const CellProgram &program, const CellPrograms &programs, int rowCount)
{
    const CellPos self = Sheet::posOf(index);
    return program.anyInput([&](const CellArea &area) {
        const int bottom = std::min(area.bottom, rowCount - 1);
        if (bottom < area.top || Sheet::indexOf(bottom, area.right) < index)
            return false;
        for (int row = std::max(area.top, self.row); row <= bottom; ++row) {
            for (int col = area.left; col <= area.right; ++col) {
                const int cell = Sheet::indexOf(row, col);
                if (cell >= index && programs[size_t(cell)])
                    return true;
            }
        }
        return false;
    });
}

QVector<QString> startingValues(const QVector<QString> &raws, const QVector<QString> &values,
                                const CellPrograms &programs, bool multiPass)
{
    if (multiPass) {
        QVector<QString> working = values;
        for (qsizetype i = 0; i < raws.size(); ++i) {
            if (!programs[size_t(i)] && working.at(i) != raws.at(i))
                working[i] = raws.at(i);
        }
        return working;
    }
    QVector<QString> working(raws.size());
    for (qsizetype i = 0; i < raws.size(); ++i) {
        if (!programs[size_t(i)] && !raws.at(i).isNull())
            working[i] = raws.at(i);
    }
    return working;
}

void runPasses(WorkingSheet &sheet, const std::vector<int> &formulas, const CellPrograms &programs,
               bool multiPass)
{
    if (!multiPass) {
        for (const int index : formulas)
            sheet.store(index, programs[size_t(index)].evaluate(sheet));
        return;
    }

    // Stamps count evaluations: a cell's value changed at changedAt, a formula
    // last read its inputs at evaluatedAt (its own store carries the same stamp).
    std::vector<std::uint32_t> changedAt(programs.size(), 0);
    std::vector<std::uint32_t> evaluatedAt(formulas.size(), 0);
    std::uint32_t stamp = 0;
    for (int pass = 0; pass < PassCount; ++pass) {
        for (size_t i = 0; i < formulas.size(); ++i) {
            const int index = formulas[i];
            const CellProgram &program = programs[size_t(index)];
            if (pass > 0) {
                const bool stale = program.anyInput([&](const CellArea &area) {
                    return changedSince(area, sheet.rowCount(), changedAt, evaluatedAt[i]);
                });
                if (!stale)
                    continue;
            }
            evaluatedAt[i] = ++stamp;
            if (sheet.store(index, program.evaluate(sheet)))
                changedAt[size_t(index)] = stamp;
        }
    }
}

} // namespace Formula

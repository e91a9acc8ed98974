#pragma once

#include "formula/programtable.h"
#include "formula/recalculation.h"
#include "formula/sheet.h"
#include "formula/workingsheet.h"

#include <QHash>
#include <QList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Formula {

// Keeps a sheet's shown values up to date across edits. Gives exactly what
// recalculateSheet(state()) gives, but after an edit of a cell's number or
// text it evaluates only the formulas that depend on the edited cells, in
// the order of the last full recalculation. Sheets with circular references,
// and edits that add, remove or change a formula on a sheet with forward
// references, are recalculated in full.
class SheetCalculator final
{
public:
    // state: entered texts, and for formula cells the value a recalculation
    // starts from. book: the workbook's other sheets, for formulas that name them.
    explicit SheetCalculator(Sheet state = Sheet(), std::shared_ptr<const SheetSet> book = {});

    // A sheet just read from storage (values equal to raws): one recalculation
    // gives the carried values, a second one what is shown.
    static SheetCalculator fromLoadedSheet(Sheet loaded, std::shared_ptr<const SheetSet> book = {});

    // Entered texts and carried values (what an undo step or a save needs).
    const Sheet &state() const { return m_state; }
    // The state with every value as shown; equals recalculateSheet(state()).
    Sheet display() const;
    const QString &displayValue(int row, int col) const { return m_display.text(row, col); }
    int rowCount() const { return m_state.rowCount(); }

    struct Edit
    {
        int row = 0;
        int col = 0;
        QString raw;
        // Carried value of a formula; without one it keeps the value shown before.
        std::optional<QString> startValue;
    };
    // Applies the edits in order and brings the shown values up to date.
    // Returns the cells whose shown value changed.
    QList<CellPos> applyEdits(const QList<Edit> &edits);
    QList<CellPos> setCell(int row, int col, const QString &raw,
                           std::optional<QString> startValue = std::nullopt);
    // Adds or drops rows at the bottom.
    void setRowCount(int rowCount);

private:
    void recalculateAll(QList<CellPos> *changed);
    void buildDependents();
    // Fills m_groups and m_groupInputs; marks the formulas they cover.
    std::vector<quint8> buildSharedGroups();
    void addDependencies(int formulaIndex, const CellProgram &program);
    template <typename Visit> void forEachDependent(int index, Visit &&visit) const;
    void setForward(int index, bool forward);

    Sheet m_state;
    WorkingSheet m_display;
    // Each cell's parsed formula, parsed when the cell's text is set.
    ProgramTable m_programs;
    std::vector<quint8> m_forward; // per cell: the formula reads forward
    int m_forwardCount = 0;
    // Shown values came from one pass over a sheet without forward references,
    // so they depend on the entered texts only.
    bool m_displayIsFinal = false;
    // With forward references: each formula's place in the last full
    // recalculation's order, which stays valid while no formula changes.
    std::vector<int> m_rank;
    // Scratch marks per cell for one edit's walk, all clear between edits.
    enum Mark : quint8 { Queued = 1, Changed = 2 };
    std::vector<quint8> m_marks;
    std::shared_ptr<const SheetSet> m_book;

    // Who reads a cell: compressed lists built on the first edit, plus edges
    // of formulas entered since, plus large ranges checked by containment.
    // Lists may hold formulas that no longer read the cell; they cost an evaluation, nothing more.
    bool m_dependentsBuilt = false;
    std::vector<int> m_dependentStart;
    std::vector<int> m_dependents;
    QHash<int, QList<int>> m_addedDependents;
    struct LargeInput
    {
        CellArea area;
        int formula;
    };
    std::vector<LargeInput> m_largeInputs;
    // Formulas filled down a column that share one program are not listed
    // cell by cell: a member shifted by k reads each area of the program k
    // rows further down, so the readers of a cell follow from its row.
    struct SharedGroup
    {
        const Program *program;
        int col;
        int originRow; // the row a member with shift 0 would have
        // The members' row shifts as runs of consecutive rows, ascending.
        struct ShiftRun
        {
            int first;
            int last;
        };
        std::vector<ShiftRun> shiftRuns;
    };
    struct GroupInput
    {
        CellArea area; // in the rows the program was parsed for
        int group;
    };
    std::vector<SharedGroup> m_groups;
    std::array<std::vector<GroupInput>, ColumnCount> m_groupInputs; // by column read
};

} // namespace Formula

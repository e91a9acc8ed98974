#include "formula/sheetcalculator.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace Formula {

namespace {
// Ranges up to this many cells are listed cell by cell in the dependents.
constexpr qint64 ListedAreaLimit = 64;
// Edges added since the last build before the lists are built afresh.
constexpr qsizetype AddedDependentsLimit = 100000;
// Formulas sharing a program with at least this many cells are found by row
// arithmetic instead of being listed.
constexpr long SharedGroupMinimum = 8;

qint64 clippedCellCount(const CellArea &area, int rowCount)
{
    const int bottom = std::min(area.bottom, rowCount - 1);
    if (bottom < area.top)
        return 0;
    return qint64(bottom - area.top + 1) * (area.right - area.left + 1);
}

template <typename Visit> void forEachCell(const CellArea &area, int rowCount, Visit &&visit)
{
    const int bottom = std::min(area.bottom, rowCount - 1);
    for (int row = area.top; row <= bottom; ++row) {
        for (int col = area.left; col <= area.right; ++col)
            visit(Sheet::indexOf(row, col));
    }
}
} // namespace

SheetCalculator::SheetCalculator(Sheet state, std::shared_ptr<const SheetSet> book)
    : m_state(std::move(state)), m_book(std::move(book))
{
    const size_t cellCount = size_t(m_state.raws().size());
    m_forward.assign(cellCount, 0);
    m_programs.assign(m_state.raws());
    const CellPrograms &programs = m_programs.programs();
    for (size_t i = 0; i < cellCount; ++i) {
        if (programs[i])
            setForward(int(i), readsForward(int(i), programs[i], programs, rowCount()));
    }
    recalculateAll(nullptr);
}

SheetCalculator SheetCalculator::fromLoadedSheet(Sheet loaded, std::shared_ptr<const SheetSet> book)
{
    loaded.setValues(loaded.raws());
    SheetCalculator calculator(std::move(loaded), std::move(book));
    // The load-time recalculation gives the carried values.
    calculator.m_state.setValues(calculator.m_display.values());
    if (calculator.m_forwardCount > 0)
        calculator.recalculateAll(nullptr);
    return calculator;
}

Sheet SheetCalculator::display() const
{
    Sheet shown = m_state;
    shown.setValues(m_display.values());
    return shown;
}

void SheetCalculator::setForward(int index, bool forward)
{
    quint8 &flag = m_forward[size_t(index)];
    if (bool(flag) == forward)
        return;
    flag = forward;
    m_forwardCount += forward ? 1 : -1;
}

void SheetCalculator::recalculateAll(QList<CellPos> *changed)
{
    std::vector<int> formulas;
    formulas.reserve(m_programs.size());
    for (size_t i = 0; i < m_programs.size(); ++i) {
        if (m_programs.at(int(i)))
            formulas.push_back(int(i));
    }
    const bool multiPass = m_forwardCount > 0;
    WorkingSheet next(rowCount(),
                      startingValues(m_state.raws(), m_state.values(), m_programs.programs(), multiPass));
    next.setBook(m_book.get());
    EvaluationOrder order = runPasses(next, formulas, m_programs.programs(), multiPass);
    m_rank = std::move(order.rank);
    if (changed) {
        const QVector<QString> &before = m_display.values();
        const QVector<QString> &after = next.values();
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (i >= before.size() || before.at(i) != after.at(i))
                changed->append(Sheet::posOf(int(i)));
        }
    }
    m_display = std::move(next);
    m_displayIsFinal = !order.hasCycles;
}

void SheetCalculator::buildDependents()
{
    const size_t cellCount = m_programs.size();
    m_dependentStart.assign(cellCount + 1, 0);
    m_addedDependents.clear();
    m_largeInputs.clear();
    const CellPrograms &programs = m_programs.programs();
    const std::vector<quint8> grouped = buildSharedGroups();
    for (size_t f = 0; f < cellCount; ++f) {
        if (!programs[f] || grouped[f])
            continue;
        programs[f].forEachInput([&](const CellArea &area) {
            const qint64 cells = clippedCellCount(area, rowCount());
            if (cells > ListedAreaLimit)
                m_largeInputs.push_back({area, int(f)});
            else
                forEachCell(area, rowCount(), [&](int cell) { ++m_dependentStart[size_t(cell) + 1]; });
        });
    }
    for (size_t i = 0; i < cellCount; ++i)
        m_dependentStart[i + 1] += m_dependentStart[i];
    m_dependents.assign(size_t(m_dependentStart[cellCount]), 0);
    std::vector<int> fill(m_dependentStart.begin(), m_dependentStart.end() - 1);
    for (size_t f = 0; f < cellCount; ++f) {
        if (!programs[f] || grouped[f])
            continue;
        programs[f].forEachInput([&](const CellArea &area) {
            if (clippedCellCount(area, rowCount()) <= ListedAreaLimit)
                forEachCell(area, rowCount(),
                            [&](int cell) { m_dependents[size_t(fill[size_t(cell)]++)] = int(f); });
        });
    }
    m_dependentsBuilt = true;
}

std::vector<quint8> SheetCalculator::buildSharedGroups()
{
    const CellPrograms &programs = m_programs.programs();
    std::vector<quint8> grouped(programs.size(), 0);
    m_groups.clear();
    for (std::vector<GroupInput> &inputs : m_groupInputs)
        inputs.clear();
    std::array<int, ColumnCount> openGroup;
    openGroup.fill(-1);
    for (size_t f = 0; f < programs.size(); ++f) {
        if (!programs[f] || m_programs.sharers(int(f)) < SharedGroupMinimum)
            continue;
        const CellPos pos = Sheet::posOf(int(f));
        const int shift = programs[f].rowShift;
        int &group = openGroup[size_t(pos.col)];
        if (group < 0 || m_groups[size_t(group)].program != programs[f].program) {
            group = int(m_groups.size());
            m_groups.push_back({programs[f].program, pos.col, pos.row - shift, {}});
        }
        std::vector<SharedGroup::ShiftRun> &runs = m_groups[size_t(group)].shiftRuns;
        if (!runs.empty() && runs.back().last + 1 == shift)
            runs.back().last = shift;
        else
            runs.push_back({shift, shift});
        grouped[f] = 1;
    }
    for (size_t g = 0; g < m_groups.size(); ++g) {
        for (const CellArea &area : m_groups[g].program->inputs()) {
            for (int col = area.left; col <= area.right; ++col)
                m_groupInputs[size_t(col)].push_back({area, int(g)});
        }
    }
    return grouped;
}

void SheetCalculator::addDependencies(int formulaIndex, const CellProgram &program)
{
    program.forEachInput([&](const CellArea &area) {
        if (clippedCellCount(area, rowCount()) > ListedAreaLimit)
            m_largeInputs.push_back({area, formulaIndex});
        else
            forEachCell(area, rowCount(), [&](int cell) { m_addedDependents[cell].append(formulaIndex); });
    });
    if (m_addedDependents.size() > AddedDependentsLimit)
        buildDependents();
}

template <typename Visit> void SheetCalculator::forEachDependent(int index, Visit &&visit) const
{
    for (int k = m_dependentStart[size_t(index)]; k < m_dependentStart[size_t(index) + 1]; ++k)
        visit(m_dependents[size_t(k)]);
    const auto added = m_addedDependents.constFind(index);
    if (added != m_addedDependents.constEnd()) {
        for (const int formula : *added)
            visit(formula);
    }
    const CellPos pos = Sheet::posOf(index);
    if (!m_largeInputs.empty()) {
        for (const LargeInput &input : m_largeInputs) {
            if (input.area.contains(pos.row, pos.col))
                visit(input.formula);
        }
    }
    for (const GroupInput &input : m_groupInputs[size_t(pos.col)]) {
        // A member shifted by k reads this cell when top + k <= row <= bottom + k.
        const SharedGroup &group = m_groups[size_t(input.group)];
        const int lowest = pos.row - input.area.bottom;
        const int highest = pos.row - input.area.top;
        auto run = std::lower_bound(group.shiftRuns.begin(), group.shiftRuns.end(), lowest,
                                    [](const SharedGroup::ShiftRun &r, int shift) { return r.last < shift; });
        for (; run != group.shiftRuns.end() && run->first <= highest; ++run) {
            for (int shift = std::max(run->first, lowest); shift <= std::min(run->last, highest); ++shift)
                visit(Sheet::indexOf(group.originRow + shift, group.col));
        }
    }
}

QList<CellPos> SheetCalculator::setCell(int row, int col, const QString &raw,
                                        std::optional<QString> startValue)
{
    return applyEdits({Edit{row, col, raw, std::move(startValue)}});
}

QList<CellPos> SheetCalculator::applyEdits(const QList<Edit> &edits)
{
    QList<CellPos> changed;
    std::vector<int> edited;
    bool formulasChanged = false;
    for (const Edit &edit : edits) {
        if (!m_state.contains(edit.row, edit.col))
            continue;
        const int index = Sheet::indexOf(edit.row, edit.col);
        const bool wasFormula = bool(m_programs.at(index));
        m_programs.set(index, edit.raw);
        const CellProgram &after = m_programs.at(index);
        formulasChanged = formulasChanged || wasFormula || after;
        const QString carried = after ? edit.startValue.value_or(m_display.at(index)) : edit.raw;
        m_state.setCell(edit.row, edit.col, edit.raw, carried);
        setForward(index, after && readsForward(index, after, m_programs.programs(), rowCount()));
        if (wasFormula != bool(after)) {
            // Formulas up to this cell that read it may gain or lose a forward reference.
            if (!m_dependentsBuilt)
                buildDependents();
            forEachDependent(index, [&](int formula) {
                if (formula < index && m_programs.at(formula)) {
                    setForward(formula, readsForward(formula, m_programs.at(formula), m_programs.programs(),
                                                     rowCount()));
                }
            });
        }
        if (m_dependentsBuilt && after)
            addDependencies(index, after);
        edited.push_back(index);
    }
    if (edited.empty())
        return changed;

    const bool byRank = m_forwardCount > 0;
    if (!m_displayIsFinal || (byRank && (formulasChanged || m_rank.empty()))) {
        recalculateAll(&changed);
        return changed;
    }

    // Evaluate the affected formulas each after everything it reads is final:
    // in reading order when every formula reads only cells before it, else in
    // the order of the last full recalculation.
    if (!m_dependentsBuilt)
        buildDependents();
    using Entry = std::pair<int, int>; // (place, cell)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::vector<quint8> &queued = m_marks;
    queued.resize(m_programs.size(), 0);
    std::vector<int> changedCells;
    auto enqueue = [&](int formula) {
        quint8 &mark = queued[size_t(formula)];
        if (!(mark & Queued)) {
            mark |= Queued;
            queue.push({byRank ? m_rank[size_t(formula)] : formula, formula});
        }
    };
    auto noteChanged = [&](int index) {
        quint8 &mark = queued[size_t(index)];
        if (!(mark & Changed)) {
            mark |= Changed;
            changedCells.push_back(index);
        }
    };
    for (const int index : edited) {
        if (m_programs.at(index)) {
            enqueue(index);
        } else if (m_display.storeText(index, m_state.raws().at(index))) {
            noteChanged(index);
            forEachDependent(index, enqueue);
        }
    }
    while (!queue.empty()) {
        const int index = queue.top().second;
        queue.pop();
        queued[size_t(index)] &= quint8(~Queued);
        const CellProgram &program = m_programs.at(index);
        if (!program)
            continue;
        if (m_display.store(index, program.evaluate(m_display, index))) {
            noteChanged(index);
            forEachDependent(index, enqueue);
        }
    }
    std::sort(changedCells.begin(), changedCells.end());
    changed.reserve(qsizetype(changedCells.size()));
    for (const int index : changedCells) {
        queued[size_t(index)] = 0;
        changed.append(Sheet::posOf(index));
    }
    return changed;
}

void SheetCalculator::setRowCount(int rowCount)
{
    Sheet state = std::move(m_state);
    state.setRowCount(rowCount);
    std::shared_ptr<const SheetSet> book = m_book;
    *this = SheetCalculator(std::move(state), std::move(book));
}

} // namespace Formula

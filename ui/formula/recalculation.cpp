#include "formula/recalculation.h"

#include "formula/value.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Formula {

namespace {

constexpr int PassCount = 3;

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

namespace {

// The formula cells of each column as ascending rows, to list the formulas
// inside an area without walking its empty and plain cells.
class FormulaColumns
{
public:
    FormulaColumns(const std::vector<int> &formulas)
    {
        for (const int index : formulas) {
            const CellPos pos = Sheet::posOf(index);
            m_rows[size_t(pos.col)].push_back(pos.row);
        }
    }
    template <typename Visit> void forEachIn(const CellArea &area, Visit &&visit) const
    {
        for (int col = std::max(area.left, 0); col <= std::min(area.right, ColumnCount - 1); ++col) {
            const std::vector<int> &rows = m_rows[size_t(col)];
            auto row = std::lower_bound(rows.begin(), rows.end(), area.top);
            for (; row != rows.end() && *row <= area.bottom; ++row)
                visit(Sheet::indexOf(*row, col));
        }
    }

private:
    std::array<std::vector<int>, ColumnCount> m_rows;
};

// The formulas each formula reads, as compressed lists of node numbers.
struct ReadGraph
{
    std::vector<int> start; // per node, into targets; one more entry at the end
    std::vector<int> targets;
    std::vector<quint8> readsItself;
};

ReadGraph buildReadGraph(const std::vector<int> &formulas, const std::vector<int> &nodeOf,
                         const CellPrograms &programs)
{
    const FormulaColumns columns(formulas);
    ReadGraph graph;
    const size_t n = formulas.size();
    graph.start.assign(n + 1, 0);
    graph.readsItself.assign(n, 0);
    auto forEachRead = [&](size_t node, auto &&visit) {
        const int index = formulas[node];
        programs[size_t(index)].forEachInput([&](const CellArea &area) {
            columns.forEachIn(area, [&](int cell) { visit(nodeOf[size_t(cell)]); });
        });
    };
    for (size_t node = 0; node < n; ++node)
        forEachRead(node, [&](int) { ++graph.start[node + 1]; });
    for (size_t node = 0; node < n; ++node)
        graph.start[node + 1] += graph.start[node];
    graph.targets.resize(size_t(graph.start[n]));
    for (size_t node = 0; node < n; ++node) {
        int fill = graph.start[node];
        forEachRead(node, [&](int target) {
            graph.targets[size_t(fill++)] = target;
            if (size_t(target) == node)
                graph.readsItself[node] = 1;
        });
    }
    return graph;
}

// Tarjan's strongly connected components, without recursion. Calls
// component(members) for each, every component after all those it reads.
template <typename Component> void forEachComponent(const ReadGraph &graph, Component &&component)
{
    const int n = int(graph.start.size()) - 1;
    std::vector<int> order(size_t(n), -1);
    std::vector<int> low(size_t(n), 0);
    std::vector<quint8> onStack(size_t(n), 0);
    std::vector<int> stack;
    struct Frame
    {
        int node;
        int edge;
    };
    std::vector<Frame> calls;
    std::vector<int> members;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        calls.push_back({root, graph.start[size_t(root)]});
        order[size_t(root)] = low[size_t(root)] = counter++;
        stack.push_back(root);
        onStack[size_t(root)] = 1;
        while (!calls.empty()) {
            Frame &frame = calls.back();
            const int node = frame.node;
            if (frame.edge < graph.start[size_t(node) + 1]) {
                const int target = graph.targets[size_t(frame.edge++)];
                if (order[size_t(target)] < 0) {
                    order[size_t(target)] = low[size_t(target)] = counter++;
                    stack.push_back(target);
                    onStack[size_t(target)] = 1;
                    calls.push_back({target, graph.start[size_t(target)]});
                } else if (onStack[size_t(target)]) {
                    low[size_t(node)] = std::min(low[size_t(node)], order[size_t(target)]);
                }
                continue;
            }
            if (low[size_t(node)] == order[size_t(node)]) {
                members.clear();
                int member = -1;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[size_t(member)] = 0;
                    members.push_back(member);
                } while (member != node);
                component(members);
            }
            calls.pop_back();
            if (!calls.empty()) {
                const int parent = calls.back().node;
                low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(node)]);
            }
        }
    }
}

} // namespace

EvaluationOrder runPasses(WorkingSheet &sheet, const std::vector<int> &formulas, const CellPrograms &programs,
                          bool multiPass)
{
    EvaluationOrder result;
    if (!multiPass) {
        for (const int index : formulas)
            sheet.store(index, programs[size_t(index)].evaluate(sheet, index));
        return result;
    }

    std::vector<int> nodeOf(programs.size(), -1);
    for (size_t node = 0; node < formulas.size(); ++node)
        nodeOf[size_t(formulas[node])] = int(node);
    const ReadGraph graph = buildReadGraph(formulas, nodeOf, programs);
    result.rank.assign(programs.size(), -1);
    int rank = 0;
    forEachComponent(graph, [&](std::vector<int> &members) {
        if (members.size() == 1 && !graph.readsItself[size_t(members.front())]) {
            const int index = formulas[size_t(members.front())];
            result.rank[size_t(index)] = rank++;
            sheet.store(index, programs[size_t(index)].evaluate(sheet, index));
            return;
        }
        // A cycle: three passes in reading order from the carried values.
        result.hasCycles = true;
        std::sort(members.begin(), members.end());
        for (const int node : members) {
            const int index = formulas[size_t(node)];
            result.rank[size_t(index)] = rank++;
            if (!isPlainNumberText(sheet.at(index)))
                sheet.storeText(index, QString());
        }
        for (int pass = 0; pass < PassCount; ++pass) {
            for (const int node : members) {
                const int index = formulas[size_t(node)];
                sheet.store(index, programs[size_t(index)].evaluate(sheet, index));
            }
        }
    });
    return result;
}

} // namespace Formula

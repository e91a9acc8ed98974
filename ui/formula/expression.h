#pragma once

#include "formula/cellreader.h"
#include "formula/cellref.h"
#include "formula/value.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Formula {

// The other sheets of a workbook, by name (compared without regard to case).
class SheetSet
{
public:
    virtual ~SheetSet() = default;
    // Nothing for a name the workbook does not have.
    virtual const CellReader *sheet(const QString &name) const = 0;
};

// Where a formula is evaluated. References in a program parsed for a cell
// rowShift rows higher read rowShift rows further down.
struct Context
{
    const CellReader &cells;
    int row = -1; // the formula's own cell, -1 when it has none
    int col = -1;
    int rowShift = 0;
    const SheetSet *book = nullptr;
};

struct FunctionDef;

// A parsed formula body.
struct Node
{
    enum class Type : quint8 {
        Number,
        Text,
        Boolean,
        Error,
        Missing, // an argument left out: f(a,,b)
        Reference,
        Array,
        Negate,
        Percent,
        Binary,
        Call,
    };
    enum class Op : quint8 {
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        Join,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual
    };

    Type type = Type::Error;
    Op op = Op::Add;
    double number = 0;
    QString text;  // a text constant, or the sheet a reference names (empty: the formula's own)
    CellArea area; // a reference, in the rows of the text it was parsed from
    const FunctionDef *function = nullptr;
    std::shared_ptr<const ArrayValue> array;
    std::vector<std::unique_ptr<Node>> children;
};

// Cells of a reference or the values of an array, seen as one grid.
class Grid
{
public:
    Grid() = default;
    static Grid ofArea(const CellReader &cells, const CellArea &area);
    static Grid ofValue(Value value);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    Value at(int row, int col) const;
    // The cell read as a loose number; nothing for texts without one, booleans, empties, errors.
    std::optional<double> numberAt(int row, int col) const;
    bool errorAt(int row, int col) const;
    bool isReference() const { return m_cells != nullptr; }
    // A reference grid of another size from the same top-left cell.
    Grid resized(int rows, int cols) const;
    // For a reference: the cell's sheet position.
    int topRow() const { return m_top; }
    int leftCol() const { return m_left; }

private:
    const CellReader *m_cells = nullptr;
    int m_top = 0;
    int m_left = 0;
    int m_rows = 0;
    int m_cols = 0;
    Value m_value; // an array, or a single value
};

// The arguments of a function call, evaluated on demand (IF and IFERROR
// evaluate only the branch they take).
class Args
{
public:
    Args(const Context &context, const std::vector<std::unique_ptr<Node>> &nodes)
        : m_context(context), m_nodes(nodes)
    {
    }
    int size() const { return int(m_nodes.size()); }
    const Context &context() const { return m_context; }
    bool isMissing(int i) const;
    bool isReference(int i) const;
    // A single value: a reference gives its cell (a column or row of cells
    // the cell in the formula's own row or column); an array its first value.
    Value value(int i) const;
    // value(i), or fallback when the argument is left out.
    Value valueOr(int i, Value fallback) const;
    std::optional<double> number(int i) const;
    std::optional<double> numberOr(int i, double fallback) const;
    std::optional<QString> text(int i) const;
    std::optional<bool> boolean(int i) const;
    // The argument as a grid of values; nothing when its evaluation failed.
    std::optional<Grid> grid(int i) const;

private:
    const Context &m_context;
    const std::vector<std::unique_ptr<Node>> &m_nodes;
};

using FunctionImpl = Value (*)(const Args &args);

struct FunctionDef
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    FunctionImpl impl;
};

// The function of that name (upper case, without an "_xlfn." prefix), or null.
const FunctionDef *findFunction(QStringView name);

// Evaluates a node; references of several cells give arrays.
Value evaluateNode(const Node &node, const Context &context);
// Evaluates a node to one value (a reference of several cells gives the cell
// in the formula's own row or column).
Value evaluateScalar(const Node &node, const Context &context);
// The area of a reference node as the sheet reads it (shifted), and its sheet;
// nothing for another node or a sheet the workbook lacks.
struct ResolvedArea
{
    const CellReader *cells;
    CellArea area;
};
std::optional<ResolvedArea> resolveReference(const Node &node, const Context &context);

// Parses a formula body (the text after "="). Never fails: a body that is
// not well formed gives an error node. references receives, for every cell
// reference written, the position of its letter and the length of its
// letter-and-digits in the body with every "$" removed.
struct ReferenceRun
{
    qsizetype start;
    qsizetype length;
};
std::unique_ptr<Node> parseFormulaBody(QStringView body, std::vector<ReferenceRun> *references,
                                       std::vector<CellArea> *inputs, bool *readsOtherSheets);

} // namespace Formula

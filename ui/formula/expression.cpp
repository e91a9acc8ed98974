#include "formula/expression.h"

#include "formula/numbertext.h"

#include <cmath>

namespace Formula {

namespace {

// Texts longer than this are refused by "&" (a spreadsheet cell holds at most 32,767 characters).
constexpr qsizetype MaxTextLength = 32767;

Value areaValue(const CellReader &cells, const CellArea &area)
{
    const int bottom = std::min(area.bottom, cells.rowCount() - 1);
    if (area.top == bottom && area.left == area.right)
        return cells.value(area.top, area.left);
    auto array = std::make_shared<ArrayValue>();
    array->rows = std::max(0, bottom - area.top + 1);
    array->cols = area.right - area.left + 1;
    array->cells.reserve(size_t(array->rows) * size_t(array->cols));
    for (int row = area.top; row <= bottom; ++row) {
        for (int col = area.left; col <= area.right; ++col)
            array->cells.push_back(cells.value(row, col));
    }
    if (array->rows == 0)
        return Value::empty();
    return Value::array(std::move(array));
}

// The cell of a column or row of cells that lies in the formula's own row or column.
Value intersect(const CellReader &cells, const CellArea &area, const Context &context)
{
    if (area.top == area.bottom && area.left == area.right)
        return cells.value(area.top, area.left);
    if (area.left == area.right && context.row >= area.top && context.row <= area.bottom)
        return cells.value(context.row, area.left);
    if (area.top == area.bottom && context.col >= area.left && context.col <= area.right)
        return cells.value(area.top, context.col);
    return Value::error();
}

std::optional<double> arithmetic(Node::Op op, double a, double b)
{
    double result = 0;
    switch (op) {
    case Node::Op::Add:
        result = a + b;
        break;
    case Node::Op::Subtract:
        result = a - b;
        break;
    case Node::Op::Multiply:
        result = a * b;
        break;
    case Node::Op::Divide:
        if (b == 0)
            return std::nullopt;
        result = a / b;
        break;
    case Node::Op::Power:
        if (a == 0 && b == 0)
            return std::nullopt;
        result = std::pow(a, b);
        break;
    default:
        return std::nullopt;
    }
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

Value applyBinary(Node::Op op, const Value &a, const Value &b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    switch (op) {
    case Node::Op::Join: {
        const auto left = toText(a);
        const auto right = toText(b);
        if (!left || !right || left->size() + right->size() > MaxTextLength)
            return Value::error();
        return Value::text(*left + *right);
    }
    case Node::Op::Equal:
        return Value::boolean(compareValues(a, b) == 0);
    case Node::Op::NotEqual:
        return Value::boolean(compareValues(a, b) != 0);
    case Node::Op::Less:
        return Value::boolean(compareValues(a, b) < 0);
    case Node::Op::LessEqual:
        return Value::boolean(compareValues(a, b) <= 0);
    case Node::Op::Greater:
        return Value::boolean(compareValues(a, b) > 0);
    case Node::Op::GreaterEqual:
        return Value::boolean(compareValues(a, b) >= 0);
    default:
        break;
    }
    const auto left = toNumber(a);
    const auto right = toNumber(b);
    if (!left || !right)
        return Value::error();
    const auto result = arithmetic(op, *left, *right);
    if (!result)
        return Value::error();
    return Value::number(*result).markArithmetic();
}

// Element by element when either side is an array; a single value pairs with every element.
Value binaryValues(Node::Op op, const Value &a, const Value &b)
{
    if (!a.isArray() && !b.isArray())
        return applyBinary(op, a, b);
    const ArrayValue *left = a.isArray() ? &a.arrayValue() : nullptr;
    const ArrayValue *right = b.isArray() ? &b.arrayValue() : nullptr;
    auto result = std::make_shared<ArrayValue>();
    result->rows = std::max(left ? left->rows : 1, right ? right->rows : 1);
    result->cols = std::max(left ? left->cols : 1, right ? right->cols : 1);
    result->cells.reserve(size_t(result->rows) * size_t(result->cols));
    auto pick = [](const ArrayValue *array, const Value &single, int row, int col) -> Value {
        if (!array)
            return single;
        const int r = array->rows == 1 ? 0 : row;
        const int c = array->cols == 1 ? 0 : col;
        if (r >= array->rows || c >= array->cols)
            return Value::error();
        return array->at(r, c);
    };
    for (int row = 0; row < result->rows; ++row) {
        for (int col = 0; col < result->cols; ++col)
            result->cells.push_back(applyBinary(op, pick(left, a, row, col), pick(right, b, row, col)));
    }
    return Value::array(std::move(result));
}

template <typename Unary> Value mapValue(const Value &value, Unary &&unary)
{
    if (!value.isArray())
        return unary(value);
    auto result = std::make_shared<ArrayValue>();
    const ArrayValue &source = value.arrayValue();
    result->rows = source.rows;
    result->cols = source.cols;
    result->cells.reserve(source.cells.size());
    for (const Value &cell : source.cells)
        result->cells.push_back(unary(cell));
    return Value::array(std::move(result));
}

} // namespace

std::optional<ResolvedArea> resolveReference(const Node &node, const Context &context)
{
    if (node.type != Node::Type::Reference)
        return std::nullopt;
    const CellReader *cells = &context.cells;
    if (!node.text.isEmpty()) {
        cells = context.book ? context.book->sheet(node.text) : nullptr;
        if (!cells)
            return std::nullopt;
    }
    CellArea area = node.area;
    if (area.bottom < WholeColumnBottom) {
        area.top += context.rowShift;
        area.bottom += context.rowShift;
    }
    return ResolvedArea{cells, area};
}

Value evaluateNode(const Node &node, const Context &context)
{
    switch (node.type) {
    case Node::Type::Number:
        return Value::number(node.number).markArithmetic(); // =0.00000000001 shows 0, as any arithmetic
    case Node::Type::Text:
        return Value::text(node.text);
    case Node::Type::Boolean:
        return Value::boolean(node.number != 0);
    case Node::Type::Error:
        return Value::error();
    case Node::Type::Missing:
        return Value::empty();
    case Node::Type::Array:
        return Value::array(node.array);
    case Node::Type::Reference: {
        const auto resolved = resolveReference(node, context);
        if (!resolved)
            return Value::error();
        return areaValue(*resolved->cells, resolved->area);
    }
    case Node::Type::Negate:
        return mapValue(evaluateNode(*node.children[0], context), [](const Value &v) {
            if (v.isError())
                return v;
            const auto number = toNumber(v);
            return number ? Value::number(-*number).markArithmetic() : Value::error();
        });
    case Node::Type::Percent:
        return mapValue(evaluateNode(*node.children[0], context), [](const Value &v) {
            if (v.isError())
                return v;
            const auto number = toNumber(v);
            return number ? Value::number(*number / 100).markArithmetic() : Value::error();
        });
    case Node::Type::Binary:
        return binaryValues(node.op, evaluateNode(*node.children[0], context),
                            evaluateNode(*node.children[1], context));
    case Node::Type::Call:
        return node.function->impl(Args(context, node.children));
    }
    return Value::error();
}

Value evaluateScalar(const Node &node, const Context &context)
{
    if (node.type == Node::Type::Reference) {
        const auto resolved = resolveReference(node, context);
        if (!resolved)
            return Value::error();
        CellArea area = resolved->area;
        area.bottom = std::min(area.bottom, std::max(area.top, resolved->cells->rowCount() - 1));
        return intersect(*resolved->cells, area, context);
    }
    Value value = evaluateNode(node, context);
    if (value.isArray()) {
        const ArrayValue &array = value.arrayValue();
        return array.cells.empty() ? Value::error() : array.cells.front();
    }
    return value;
}

Grid Grid::ofArea(const CellReader &cells, const CellArea &area)
{
    Grid grid;
    grid.m_cells = &cells;
    grid.m_top = area.top;
    grid.m_left = area.left;
    grid.m_rows = std::max(0, std::min(area.bottom, cells.rowCount() - 1) - area.top + 1);
    grid.m_cols = area.right - area.left + 1;
    return grid;
}

Grid Grid::ofValue(Value value)
{
    Grid grid;
    if (value.isArray()) {
        grid.m_rows = value.arrayValue().rows;
        grid.m_cols = value.arrayValue().cols;
    } else {
        grid.m_rows = 1;
        grid.m_cols = 1;
    }
    grid.m_value = std::move(value);
    return grid;
}

Grid Grid::resized(int rows, int cols) const
{
    Grid grid = *this;
    grid.m_rows = std::max(0, std::min(rows, m_cells->rowCount() - m_top));
    grid.m_cols = std::min(cols, ColumnCount - m_left);
    return grid;
}

Value Grid::at(int row, int col) const
{
    if (m_cells)
        return m_cells->value(m_top + row, m_left + col);
    if (m_value.isArray())
        return m_value.arrayValue().at(row, col);
    return m_value;
}

std::optional<double> Grid::numberAt(int row, int col) const
{
    if (m_cells)
        return m_cells->number(m_top + row, m_left + col);
    const Value value = at(row, col);
    if (value.isNumber())
        return value.numberValue();
    if (value.isText())
        return parseLooseNumber(value.textValue());
    return std::nullopt;
}

bool Grid::errorAt(int row, int col) const
{
    if (m_cells) {
        const QString &text = m_cells->text(m_top + row, m_left + col);
        return !text.isEmpty() && text.front() == u'#' && isErrorText(text);
    }
    return at(row, col).isError();
}

bool Args::isMissing(int i) const
{
    return i >= size() || m_nodes[size_t(i)]->type == Node::Type::Missing;
}

bool Args::isReference(int i) const
{
    return i < size() && m_nodes[size_t(i)]->type == Node::Type::Reference;
}

Value Args::value(int i) const
{
    if (i >= size())
        return Value::empty();
    return evaluateScalar(*m_nodes[size_t(i)], m_context);
}

Value Args::valueOr(int i, Value fallback) const
{
    return isMissing(i) ? fallback : value(i);
}

std::optional<double> Args::number(int i) const
{
    return toNumber(value(i));
}

std::optional<double> Args::numberOr(int i, double fallback) const
{
    return isMissing(i) ? std::optional<double>(fallback) : number(i);
}

std::optional<QString> Args::text(int i) const
{
    return toText(value(i));
}

std::optional<bool> Args::boolean(int i) const
{
    return toBoolean(value(i));
}

std::optional<Grid> Args::grid(int i) const
{
    if (i >= size())
        return std::nullopt;
    const Node &node = *m_nodes[size_t(i)];
    if (node.type == Node::Type::Reference) {
        const auto resolved = resolveReference(node, m_context);
        if (!resolved)
            return std::nullopt;
        return Grid::ofArea(*resolved->cells, resolved->area);
    }
    Value value = evaluateNode(node, m_context);
    if (value.isError())
        return std::nullopt;
    return Grid::ofValue(std::move(value));
}

} // namespace Formula

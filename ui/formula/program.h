#pragma once

#include "formula/cellreader.h"
#include "formula/cellref.h"
#include "formula/expression.h"
#include "formula/rowtemplate.h"

#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <optional>

namespace Formula {

// What is known about a result text read as a loose number.
enum class NumberState : quint8 { Unknown, Number, NotNumber };

struct FormulaResult
{
    QString text;
    double number = 0;
    NumberState numberState = NumberState::Unknown;
};

// A formula text parsed once, with its references resolved to cells.
// Immutable, so one Program serves every cell holding the same text.
class Program final
{
public:
    Program(std::unique_ptr<Node> root, bool readsOtherSheets)
        : m_root(std::move(root)), m_readsOtherSheets(readsOtherSheets)
    {
    }
    FormulaResult evaluate(const Context &context) const;
    // Every cell of its own sheet the formula reads (single cells as 1 x 1 areas).
    using Inputs = QVarLengthArray<CellArea, 4>;
    const Inputs &inputs() const { return m_inputs; }
    // Whether it names cells of other sheets of the workbook.
    bool readsOtherSheets() const { return m_readsOtherSheets; }
    // Whether every row number written in the formula was read as a cell
    // position and nothing else: then the same formula with each of those row
    // numbers moved by one distance means this program read that many rows
    // further down.
    bool rowShiftable() const { return m_rowShiftable; }

private:
    friend std::unique_ptr<Program> compileFormula(const QString &, std::optional<RowTemplate> *);
    std::unique_ptr<Node> m_root;
    Inputs m_inputs;
    bool m_readsOtherSheets = false;
    bool m_rowShiftable = false;
};

// Parses a formula text including its leading "=". With rowTemplate, a
// row-shiftable formula without "$" also gets its row pattern there.
std::unique_ptr<Program> compileFormula(const QString &formula,
                                        std::optional<RowTemplate> *rowTemplate = nullptr);

} // namespace Formula

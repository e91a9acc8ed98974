#pragma once

#include "formula/cellreader.h"
#include "formula/cellref.h"
#include "formula/referencespans.h"
#include "formula/rowtemplate.h"

#include <QString>
#include <QStringView>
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

// A formula text parsed once: the shape it matched (concatenation, function,
// IF or arithmetic) with its references resolved to cells. Immutable, so one
// Program serves every cell holding the same text.
class Program
{
public:
    virtual ~Program() = default;
    virtual FormulaResult evaluate(const CellReader &cells) const = 0;
    // Every cell the formula reads (single cells as 1 x 1 areas).
    using Inputs = QVarLengthArray<CellArea, 4>;
    const Inputs &inputs() const { return m_inputs; }
    // Whether every row number written in the formula was read as a cell
    // position and nothing else: then the same formula with each of those row
    // numbers moved by one distance means this program read that many rows
    // further down.
    bool rowShiftable() const { return m_rowShiftable; }

protected:
    Inputs m_inputs;

private:
    friend std::unique_ptr<Program> compileFormula(const QString &, std::optional<RowTemplate> *);
    bool m_rowShiftable = false;
};

// Parses a formula text including its leading "=". With rowTemplate, a
// row-shiftable formula without "$" also gets its row pattern there.
std::unique_ptr<Program> compileFormula(const QString &formula,
                                        std::optional<RowTemplate> *rowTemplate = nullptr);

} // namespace Formula

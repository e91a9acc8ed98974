#include "formula/functionprograms.h"

#include "formula/numbertext.h"
#include "formula/textrules.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Formula {

namespace {

// One comma-separated piece of a numeric function's arguments: a range or a
// cell (numbers of the cells' values) or a number written in place.
struct NumberSource
{
    enum class Kind : quint8 { Nothing, Cells, Constant } kind = Kind::Nothing;
    CellArea area;
    double constant = 0;
};

NumberSource parseSource(QStringView piece, ReferenceSpans &spans)
{
    NumberSource source;
    if (piece.contains(u':')) {
        if (const auto area = parseRange(piece)) {
            source.kind = NumberSource::Kind::Cells;
            source.area = *area;
            // parseRange accepts exactly one ":" with a trimmed reference on each side.
            const qsizetype colon = piece.indexOf(u':');
            spans.add(trimmedView(piece.first(colon)));
            spans.add(trimmedView(piece.sliced(colon + 1)));
        }
    } else if (const auto cell = parseCellRef(piece)) {
        source.kind = NumberSource::Kind::Cells;
        source.area = {cell->row, cell->col, cell->row, cell->col};
        spans.add(piece);
    } else if (const auto number = parseLooseNumber(piece)) {
        source.kind = NumberSource::Kind::Constant;
        source.constant = *number;
    }
    // Whether a piece names cells or reads as a number never depends on the
    // digits after a letter, so a piece that gives nothing gives nothing on every row.
    if (source.kind == NumberSource::Kind::Nothing)
        spans.ignore(piece);
    return source;
}

// Calls visit(number) for each number of the source in order; stops when visit returns false.
template <typename Visit>
bool visitNumbers(const NumberSource &source, const CellReader &cells, Visit &&visit)
{
    if (source.kind == NumberSource::Kind::Constant)
        return visit(source.constant);
    if (source.kind == NumberSource::Kind::Nothing)
        return true;
    const int bottom = std::min(source.area.bottom, cells.rowCount() - 1);
    for (int row = source.area.top; row <= bottom; ++row) {
        for (int col = source.area.left; col <= source.area.right; ++col) {
            if (const auto number = cells.number(row, col)) {
                if (!visit(*number))
                    return false;
            }
        }
    }
    return true;
}

std::optional<double> firstNumber(const NumberSource &source, const CellReader &cells)
{
    std::optional<double> first;
    visitNumbers(source, cells, [&](double number) {
        first = number;
        return false;
    });
    return first;
}

FormulaResult numberResult(double value)
{
    if (!std::isfinite(value))
        return {formatNumberText(value), 0, NumberState::NotNumber};
    return {formatNumberText(value), value == 0 ? 0.0 : value, NumberState::Number};
}

class NumericFunctionProgram final : public Program
{
public:
    NumericFunctionProgram(NumericFunction function, QStringView args, ReferenceSpans &spans)
        : m_function(function)
    {
        qsizetype start = 0;
        int index = 0;
        while (true) {
            const qsizetype comma = args.indexOf(u',', start);
            const QStringView piece =
                trimmedView(comma < 0 ? args.sliced(start) : args.sliced(start, comma - start));
            addPiece(index++, piece, spans);
            if (comma < 0)
                break;
            start = comma + 1;
        }
        if (m_function == NumericFunction::Power && index < 2)
            m_exponentMissing = true;
        for (const NumberSource &source : m_sources) {
            if (source.kind == NumberSource::Kind::Cells)
                m_inputs.append(source.area);
        }
    }

    FormulaResult evaluate(const CellReader &cells) const override
    {
        switch (m_function) {
        case NumericFunction::Round: {
            if (!m_decimals)
                return {QStringLiteral("#ERROR"), 0, NumberState::NotNumber};
            const double x = m_sources.empty() ? 0 : firstNumber(m_sources[0], cells).value_or(0);
            return {toFixedText(x, *m_decimals)};
        }
        case NumericFunction::Power: {
            const double x = firstNumber(m_sources[0], cells).value_or(0);
            const double y =
                m_exponentMissing
                    ? 2.0
                    : (m_sources.size() > 1 ? firstNumber(m_sources[1], cells).value_or(0) : 0.0);
            return numberResult(jsPow(x, y));
        }
        case NumericFunction::Abs:
        case NumericFunction::Sqrt: {
            std::optional<double> first;
            for (const NumberSource &source : m_sources) {
                if ((first = firstNumber(source, cells)))
                    break;
            }
            if (!first)
                return numberResult(0);
            return numberResult(m_function == NumericFunction::Abs ? std::fabs(*first) : std::sqrt(*first));
        }
        default:
            break;
        }

        double sum = 0;
        double smallest = 0;
        double largest = 0;
        qint64 count = 0;
        for (const NumberSource &source : m_sources) {
            visitNumbers(source, cells, [&](double number) {
                sum += number;
                smallest = count == 0 ? number : std::min(smallest, number);
                largest = count == 0 ? number : std::max(largest, number);
                ++count;
                return true;
            });
        }
        switch (m_function) {
        case NumericFunction::Sum:
            return numberResult(sum);
        case NumericFunction::Average:
            return numberResult(count == 0 ? 0 : sum / double(count));
        case NumericFunction::Min:
            return numberResult(smallest);
        case NumericFunction::Max:
            return numberResult(largest);
        default:
            return numberResult(double(count));
        }
    }

private:
    void addPiece(int index, QStringView piece, ReferenceSpans &spans)
    {
        switch (m_function) {
        case NumericFunction::Round:
            if (index == 0) {
                m_sources.append(parseSource(piece, spans));
            } else {
                // The decimals piece counts only by its leading integer, which
                // digits after a letter never belong to; later pieces are skipped.
                spans.ignore(piece);
            }
            if (index == 1) {
                // A cell reference here has no leading integer, so reads as 0.
                const qint64 decimals = readLeadingInteger(piece).value_or(0);
                // Outside 0 to 100 there is no defined result: the cell shows the error text.
                m_decimals =
                    decimals >= 0 && decimals <= 100 ? std::optional<int>(int(decimals)) : std::nullopt;
            }
            break;
        case NumericFunction::Power:
            if (index == 1 && piece.isEmpty())
                m_exponentMissing = true;
            if (index < 2)
                m_sources.append(parseSource(piece, spans));
            else
                spans.ignore(piece);
            break;
        default:
            m_sources.append(parseSource(piece, spans));
            break;
        }
    }

    NumericFunction m_function;
    QVarLengthArray<NumberSource, 4> m_sources;
    std::optional<int> m_decimals = 0;
    bool m_exponentMissing = false;
};

} // namespace

std::unique_ptr<Program> makeNumericFunction(NumericFunction function, QStringView args,
                                             ReferenceSpans &spans)
{
    return std::make_unique<NumericFunctionProgram>(function, args, spans);
}

} // namespace Formula

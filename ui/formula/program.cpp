#include "formula/program.h"

#include "formula/numbertext.h"
#include "formula/rowruns.h"
#include "formula/textrules.h"

#include <algorithm>

namespace Formula {

FormulaResult Program::evaluate(const Context &context) const
{
    const Value value = evaluateScalar(*m_root, context);
    if (value.isNumber() && std::isfinite(value.numberValue())) {
        if (!value.textValue().isEmpty())
            return {value.textValue(), value.numberValue(), NumberState::Number};
        double number =
            value.fromArithmetic() ? roundArithmeticResult(value.numberValue()) : value.numberValue();
        if (number == 0)
            number = 0; // negative zero shows as 0
        return {formatNumberText(number), number, NumberState::Number};
    }
    if (value.isText() || value.isEmpty())
        return {shownText(value)};
    return {shownText(value), 0, NumberState::NotNumber};
}

std::unique_ptr<Program> compileFormula(const QString &formula, std::optional<RowTemplate> *rowTemplate)
{
    QStringView text = formula;
    if (text.startsWith(u'='))
        text = text.sliced(1);
    const QStringView body = trimmedView(text);
    std::vector<ReferenceRun> references;
    std::vector<CellArea> inputs;
    bool readsOtherSheets = false;
    std::unique_ptr<Node> root = parseFormulaBody(body, &references, &inputs, &readsOtherSheets);
    auto program = std::make_unique<Program>(std::move(root), readsOtherSheets);
    for (const CellArea &area : inputs)
        program->m_inputs.append(area);

    // Shareable between rows when the references are exactly the row runs of the "$"-free body.
    const bool hasDollar = body.contains(u'$');
    TextSpans runs = hasDollar ? rowRuns(body.toString().remove(QLatin1Char('$'))) : rowRuns(body);
    std::sort(references.begin(), references.end(),
              [](const ReferenceRun &a, const ReferenceRun &b) { return a.start < b.start; });
    bool shiftable = references.size() == size_t(runs.size());
    for (size_t i = 0; shiftable && i < references.size(); ++i)
        shiftable = references[i].start == runs[qsizetype(i)].start &&
                    references[i].length == runs[qsizetype(i)].length;
    program->m_rowShiftable = shiftable;
    if (rowTemplate && shiftable && !hasDollar) {
        const qsizetype offset = body.data() - formula.constData();
        for (TextSpan &run : runs)
            run.start += offset;
        rowTemplate->emplace(formula, runs);
    }
    return program;
}

} // namespace Formula

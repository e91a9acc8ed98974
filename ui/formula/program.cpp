#include "formula/program.h"

#include "formula/arithmetic.h"
#include "formula/functionprograms.h"
#include "formula/textrules.h"

#include <optional>
#include <variant>
#include <vector>

namespace Formula {

namespace {

FormulaResult arithmeticResult(const ArithValue &value)
{
    if (value.error)
        return {value.text(), 0, NumberState::NotNumber};
    return {value.text(), value.value == 0 ? 0.0 : value.value, NumberState::Number};
}

// Body containing "&": pieces joined without separator.
class ConcatProgram final : public Program
{
public:
    ConcatProgram(QStringView body, ReferenceSpans &spans)
    {
        for (const QStringView part : body.split(u'&')) {
            const QStringView piece = trimmedView(part);
            if (isQuoted(piece)) {
                m_pieces.push_back(quotedInner(piece).toString());
            } else if (const auto cell = parseCellRefIgnoringCase(piece)) {
                m_pieces.push_back(*cell);
                spans.add(piece);
                m_inputs.append({cell->row, cell->col, cell->row, cell->col});
            } else {
                m_pieces.push_back(piece.toString());
            }
        }
    }

    FormulaResult evaluate(const CellReader &cells) const override
    {
        QString joined;
        for (const auto &piece : m_pieces) {
            if (const auto *cell = std::get_if<CellPos>(&piece))
                joined += cells.text(cell->row, cell->col);
            else
                joined += std::get<QString>(piece);
        }
        return {joined};
    }

private:
    std::vector<std::variant<QString, CellPos>> m_pieces;
};

// IF(condition, then, else): a quoted branch is its inner text, any other is arithmetic.
class IfProgram final : public Program
{
public:
    IfProgram(const QString &owner, QStringView condition, QStringView thenPart, QStringView elsePart,
              ReferenceSpans &spans)
        : m_condition(owner, condition, &spans), m_then(branch(owner, thenPart, spans)),
          m_else(branch(owner, elsePart, spans))
    {
        m_condition.collectInputs(m_inputs);
        for (const Branch *part : {&m_then, &m_else}) {
            if (part->expression)
                part->expression->collectInputs(m_inputs);
        }
    }

    FormulaResult evaluate(const CellReader &cells) const override
    {
        const ArithValue condition = m_condition.evaluate(cells);
        // The error text has no leading number, which counts as "not 0".
        const Branch &chosen = (condition.error || condition.value != 0) ? m_then : m_else;
        if (chosen.expression)
            return arithmeticResult(chosen.expression->evaluate(cells));
        return {chosen.literal};
    }

private:
    struct Branch
    {
        QString literal;
        std::optional<ArithExpr> expression;
    };

    static Branch branch(const QString &owner, QStringView part, ReferenceSpans &spans)
    {
        if (isQuoted(part))
            return {quotedInner(part).toString(), std::nullopt};
        return {QString(), ArithExpr(owner, part, &spans)};
    }

    ArithExpr m_condition;
    Branch m_then;
    Branch m_else;
};

class ArithmeticProgram final : public Program
{
public:
    ArithmeticProgram(const QString &owner, QStringView body, ReferenceSpans &spans)
        : m_expression(owner, body, &spans)
    {
        m_expression.collectInputs(m_inputs);
    }

    FormulaResult evaluate(const CellReader &cells) const override
    {
        return arithmeticResult(m_expression.evaluate(cells));
    }

private:
    ArithExpr m_expression;
};

struct FunctionName
{
    QLatin1StringView name;
    bool numeric;
    int function;
};

const FunctionName functionNames[] = {
    {QLatin1StringView("SUM"), true, int(NumericFunction::Sum)},
    {QLatin1StringView("AVERAGE"), true, int(NumericFunction::Average)},
    {QLatin1StringView("AVG"), true, int(NumericFunction::Average)},
    {QLatin1StringView("MIN"), true, int(NumericFunction::Min)},
    {QLatin1StringView("MAX"), true, int(NumericFunction::Max)},
    {QLatin1StringView("COUNT"), true, int(NumericFunction::Count)},
    {QLatin1StringView("ROUND"), true, int(NumericFunction::Round)},
    {QLatin1StringView("ABS"), true, int(NumericFunction::Abs)},
    {QLatin1StringView("POWER"), true, int(NumericFunction::Power)},
    {QLatin1StringView("POW"), true, int(NumericFunction::Power)},
    {QLatin1StringView("SQRT"), true, int(NumericFunction::Sqrt)},
    {QLatin1StringView("LEN"), false, int(TextFunction::Len)},
    {QLatin1StringView("UPPER"), false, int(TextFunction::Upper)},
    {QLatin1StringView("LOWER"), false, int(TextFunction::Lower)},
    {QLatin1StringView("TRIM"), false, int(TextFunction::Trim)},
    {QLatin1StringView("LEFT"), false, int(TextFunction::Left)},
    {QLatin1StringView("RIGHT"), false, int(TextFunction::Right)},
    {QLatin1StringView("MID"), false, int(TextFunction::Mid)},
    {QLatin1StringView("CONCATENATE"), false, int(TextFunction::Concatenate)},
    {QLatin1StringView("CONCAT"), false, int(TextFunction::Concatenate)},
    {QLatin1StringView("TEXT"), false, int(TextFunction::Text)},
};

// Whether the body upper-cased begins with name (names are ASCII; a few
// non-ASCII letters such as the dotless i upper-case to ASCII too).
bool startsWithUpperCased(QStringView body, QLatin1StringView name)
{
    if (body.size() < name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = body[i].unicode();
        const char16_t expected = char16_t(name[i].unicode());
        if (c < 0x80) {
            if ((c >= u'a' && c <= u'z' ? c - 32 : c) != expected)
                return false;
        } else if (QString(body[i]).toUpper() != QChar(expected)) {
            return false;
        }
    }
    return true;
}

// NAME( at least one character ) as the whole body.
bool isCallOf(QStringView body, QLatin1StringView name)
{
    return body.size() >= name.size() + 3 && body[name.size()] == u'(' && body.back() == u')' &&
           startsWithUpperCased(body, name);
}

} // namespace

namespace {

std::unique_ptr<Program> compileBody(const QString &owner, QStringView body, ReferenceSpans &spans)
{
    if (body.contains(u'&'))
        return std::make_unique<ConcatProgram>(body, spans);

    for (const FunctionName &entry : functionNames) {
        if (!isCallOf(body, entry.name))
            continue;
        const QStringView args = body.sliced(entry.name.size() + 1, body.size() - entry.name.size() - 2);
        if (entry.numeric)
            return makeNumericFunction(NumericFunction(entry.function), args, spans);
        return makeTextFunction(TextFunction(entry.function), args, spans);
    }

    if (body.size() >= 4 && body.back() == u')' && startsWithUpperCased(body, QLatin1StringView("IF("))) {
        const QList<QStringView> parts = splitTopLevel(body.sliced(3, body.size() - 4));
        if (parts.size() == 3) {
            return std::make_unique<IfProgram>(owner, trimmedView(parts[0]), trimmedView(parts[1]),
                                               trimmedView(parts[2]), spans);
        }
    }
    return std::make_unique<ArithmeticProgram>(owner, body, spans);
}

} // namespace

std::unique_ptr<Program> compileFormula(const QString &formula, std::optional<RowTemplate> *rowTemplate)
{
    // Parts of the body stay views into owner, shared by the programs.
    QString owner = formula;
    QStringView text = owner;
    if (text.startsWith(u'='))
        text = text.sliced(1);
    if (text.contains(u'$')) {
        owner = text.toString();
        owner.remove(QLatin1Char('$'));
        text = owner;
    }
    const QStringView body = trimmedView(text);
    ReferenceSpans spans(body);
    std::unique_ptr<Program> program = compileBody(owner, body, spans);
    TextSpans runs = rowRuns(body);
    program->m_rowShiftable = spans.coverRowRunsExactly(runs);
    if (rowTemplate && program->m_rowShiftable && owner.constData() == formula.constData()) {
        // Without "$" the body is a part of the formula text: its runs move by the offset.
        const qsizetype offset = body.data() - formula.constData();
        for (TextSpan &run : runs)
            run.start += offset;
        rowTemplate->emplace(formula, runs);
    }
    return program;
}

} // namespace Formula

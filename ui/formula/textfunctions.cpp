#include "formula/functionprograms.h"

#include "formula/textrules.h"

#include <algorithm>
#include <vector>

namespace Formula {

namespace {

// An argument read as text: a quoted text's inner part, a cell's value, or
// the argument as written.
struct TextArgument
{
    bool isCell = false;
    CellPos cell;
    QString literal;
};

class TextFunctionProgram final : public Program
{
public:
    TextFunctionProgram(TextFunction function, QStringView args, ReferenceSpans &spans) : m_function(function)
    {
        for (const QStringView part : splitTopLevel(args)) {
            const QStringView argument = trimmedView(part);
            TextArgument parsed;
            if (isQuoted(argument)) {
                parsed.literal = quotedInner(argument).toString();
            } else if (const auto cell = parseCellRefIgnoringCase(argument)) {
                parsed.isCell = true;
                parsed.cell = *cell;
                spans.add(argument);
                m_inputs.append({cell->row, cell->col, cell->row, cell->col});
            } else {
                parsed.literal = argument.toString();
            }
            m_arguments.push_back(std::move(parsed));
        }
    }

    FormulaResult evaluate(const CellReader &cells) const override
    {
        const QString &subject = text(cells, 0);
        switch (m_function) {
        case TextFunction::Len:
            return {QString::number(subject.size()), double(subject.size()), NumberState::Number};
        case TextFunction::Upper:
            return {subject.toUpper()};
        case TextFunction::Lower:
            return {subject.toLower()};
        case TextFunction::Trim:
            return {trimmedView(subject).toString()};
        case TextFunction::Left:
            return {cut(subject, 0, count(cells, 1))};
        case TextFunction::Right:
            return {cut(subject, subject.size() - count(cells, 1), subject.size())};
        case TextFunction::Mid: {
            const qint64 start = count(cells, 1) - 1;
            return {cut(subject, start, start + count(cells, 2))};
        }
        case TextFunction::Concatenate: {
            QString joined;
            for (size_t i = 0; i < m_arguments.size(); ++i)
                joined += text(cells, i);
            return {joined};
        }
        case TextFunction::Text:
            return {subject};
        }
        return {};
    }

private:
    const QString &text(const CellReader &cells, size_t index) const
    {
        const TextArgument &argument = m_arguments[index];
        return argument.isCell ? cells.text(argument.cell.row, argument.cell.col) : argument.literal;
    }

    // A count: the argument's leading integer; missing, none or 0 give 1.
    qint64 count(const CellReader &cells, size_t index) const
    {
        if (index >= m_arguments.size())
            return 1;
        const qint64 value = readLeadingInteger(text(cells, index)).value_or(0);
        return value == 0 ? 1 : value;
    }

    // The characters between two positions, clamped to the text and swapped
    // when the start lies after the end.
    static QString cut(const QString &text, qint64 start, qint64 end)
    {
        const qint64 length = text.size();
        start = std::clamp<qint64>(start, 0, length);
        end = std::clamp<qint64>(end, 0, length);
        if (start > end)
            std::swap(start, end);
        return text.mid(qsizetype(start), qsizetype(end - start));
    }

    TextFunction m_function;
    std::vector<TextArgument> m_arguments;
};

} // namespace

std::unique_ptr<Program> makeTextFunction(TextFunction function, QStringView args, ReferenceSpans &spans)
{
    return std::make_unique<TextFunctionProgram>(function, args, spans);
}

} // namespace Formula

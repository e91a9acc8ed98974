#include "formula/functionsupport.h"

#include "formula/numbertext.h"

#include <QHash>

namespace Formula {

const FunctionDef *findFunction(QStringView name)
{
    static const QHash<QString, const FunctionDef *> byName = [] {
        QHash<QString, const FunctionDef *> table;
        for (const auto group : {mathFunctions(), statisticFunctions(), logicFunctions(), lookupFunctions(),
                                 textFunctions(), dateFunctions(), financeFunctions()}) {
            for (const FunctionDef &function : group)
                table.insert(QString::fromLatin1(function.name), &function);
        }
        return table;
    }();
    return byName.value(name.toString(), nullptr);
}

std::optional<std::vector<double>> numbersOf(const Args &args, int from, int to)
{
    std::vector<double> numbers;
    const int end = to < 0 ? args.size() : std::min(to, args.size());
    for (int i = from; i < end; ++i) {
        if (!forEachNumber(args, i, [&](double n) { numbers.push_back(n); }))
            return std::nullopt;
    }
    return numbers;
}

bool hasWildcards(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?') || text.contains(u'~');
}

QRegularExpression wildcardPattern(const QString &pattern)
{
    QString expression;
    expression.reserve(pattern.size() * 2 + 4);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'~' && i + 1 < pattern.size()) {
            expression += QRegularExpression::escape(QString(pattern[++i]));
        } else if (c == u'*') {
            expression += QLatin1StringView(".*");
        } else if (c == u'?') {
            expression += QLatin1Char('.');
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

Criterion::Criterion(const Value &criterion)
{
    if (!criterion.isText()) {
        m_operand = criterion.isEmpty() ? Value::number(0) : criterion;
        return;
    }
    QString text = criterion.textValue();
    struct Prefix
    {
        QLatin1StringView text;
        Compare compare;
    };
    static const Prefix prefixes[] = {
        {QLatin1StringView("<="), Compare::LessEqual}, {QLatin1StringView(">="), Compare::GreaterEqual},
        {QLatin1StringView("<>"), Compare::NotEqual},  {QLatin1StringView("<"), Compare::Less},
        {QLatin1StringView(">"), Compare::Greater},    {QLatin1StringView("="), Compare::Equal},
    };
    for (const Prefix &prefix : prefixes) {
        if (text.startsWith(prefix.text)) {
            m_compare = prefix.compare;
            text = text.mid(prefix.text.size());
            break;
        }
    }
    if (text.isEmpty()) {
        // "" and "=" match empty cells; "<>" matches every non-empty one.
        m_matchEmpty = true;
        m_operand = Value::text(QString());
        return;
    }
    m_operand = cellValue(text);
    if (m_operand.isText() && (m_compare == Compare::Equal || m_compare == Compare::NotEqual) &&
        hasWildcards(text))
        m_pattern = wildcardPattern(text);
}

bool Criterion::matches(const Value &value) const
{
    if (m_matchEmpty) {
        const bool empty = value.isEmpty() || (value.isText() && value.textValue().isEmpty());
        return m_compare == Compare::NotEqual ? !empty : (m_compare == Compare::Equal && empty);
    }
    if (value.isError())
        return false;
    if (m_pattern) {
        const bool match = value.isText() && m_pattern->match(value.textValue()).hasMatch();
        return m_compare == Compare::Equal ? match : !match;
    }
    // Numbers compare with numbers (also texts that read as numbers), texts with texts.
    int order = 0;
    if (m_operand.isNumber()) {
        std::optional<double> number;
        if (value.isNumber())
            number = value.numberValue();
        else if (value.isText())
            number = parseLooseNumber(value.textValue());
        if (!number)
            return m_compare == Compare::NotEqual;
        order = compareValues(Value::number(*number), m_operand);
    } else if (m_operand.isText()) {
        if (!value.isText())
            return m_compare == Compare::NotEqual;
        order = compareValues(value, m_operand);
    } else if (m_operand.isBoolean()) {
        if (!value.isBoolean())
            return m_compare == Compare::NotEqual;
        order = compareValues(value, m_operand);
    } else {
        return false;
    }
    switch (m_compare) {
    case Compare::Equal:
        return order == 0;
    case Compare::NotEqual:
        return order != 0;
    case Compare::Less:
        return order < 0;
    case Compare::LessEqual:
        return order <= 0;
    case Compare::Greater:
        return order > 0;
    case Compare::GreaterEqual:
        return order >= 0;
    }
    return false;
}

} // namespace Formula

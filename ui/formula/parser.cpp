#include "formula/expression.h"

#include "formula/numbertext.h"
#include "formula/textrules.h"

#include <climits>

// A recursive-descent parser for formula bodies. Precedence from loosest to
// tightest: comparisons; "&"; "+" "-"; "*" "/"; "^" (left-associative) and
// "**" (right-associative); "%" after an operand; a sign before one; ":"
// between references.
namespace Formula {

namespace {

// Nesting beyond this depth is refused rather than risking the stack.
constexpr int MaxDepth = 200;

bool isLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isWordChar(char16_t c)
{
    return isLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'.' || c == u'$' || c == u'\\';
}

char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

struct CellToken
{
    int row = -1; // -1: a column without a row (A in A:A)
    int col = 0;
    qsizetype letterAt = 0; // in the body
    qsizetype runLength = 0;
    bool runnable = false; // upper-case letter and a row run as rowRuns finds them
};

// "$"-free reading of a word as a cell: one letter A-Z (any case) and a row
// from 1 up, or a column alone when allowColumn.
std::optional<CellToken> readCellWord(QStringView body, qsizetype start, qsizetype end, bool allowColumn)
{
    qsizetype i = start;
    if (i < end && body[i] == u'$')
        ++i;
    if (i >= end || !isLetter(body[i].unicode()))
        return std::nullopt;
    CellToken token;
    token.letterAt = i;
    token.col = upper(body[i].unicode()) - u'A';
    const bool upperLetter = body[i] >= u'A' && body[i] <= u'Z';
    ++i;
    if (i < end && body[i] == u'$')
        ++i;
    if (i == end)
        return allowColumn ? std::optional<CellToken>(token) : std::nullopt;
    const qsizetype digitsAt = i;
    qint64 row = 0;
    for (; i < end; ++i) {
        if (!isAsciiDigit(body[i].unicode()))
            return std::nullopt;
        row = std::min<qint64>(row * 10 + (body[i].unicode() - u'0'), qint64(INT_MAX) - 1);
    }
    if (row == 0)
        return std::nullopt;
    token.row = int(row - 1);
    const qsizetype digits = end - digitsAt;
    token.runLength = 1 + digits;
    // A "$" between letter and digits is dropped before rows runs are found, so the run still counts.
    token.runnable = upperLetter && body[digitsAt] != u'0' && digits <= 8;
    return token;
}

class Parser
{
public:
    Parser(QStringView body, std::vector<ReferenceRun> *references, std::vector<CellArea> *inputs,
           bool *readsOtherSheets)
        : m_body(body), m_references(references), m_inputs(inputs), m_readsOtherSheets(readsOtherSheets)
    {
        m_dollarsBefore.resize(size_t(body.size()) + 1, 0);
        for (qsizetype i = 0; i < body.size(); ++i)
            m_dollarsBefore[size_t(i) + 1] = m_dollarsBefore[size_t(i)] + (body[i] == u'$' ? 1 : 0);
    }

    std::unique_ptr<Node> parse()
    {
        skipSpace();
        if (atEnd()) {
            auto zero = std::make_unique<Node>();
            zero->type = Node::Type::Number; // "=" alone shows 0
            return zero;
        }
        std::unique_ptr<Node> root = parseComparison();
        skipSpace();
        if (!root || !atEnd())
            return errorNode();
        return root;
    }

private:
    static std::unique_ptr<Node> errorNode()
    {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Error;
        return node;
    }

    bool atEnd() const { return m_at >= m_body.size(); }
    char16_t peek(qsizetype ahead = 0) const
    {
        return m_at + ahead < m_body.size() ? m_body[m_at + ahead].unicode() : u'\0';
    }
    void skipSpace()
    {
        while (!atEnd() && isWhiteSpace(peek()))
            ++m_at;
    }
    bool take(char16_t c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    static std::unique_ptr<Node> binary(Node::Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Binary;
        node->op = op;
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    std::unique_ptr<Node> parseComparison()
    {
        if (++m_depth > MaxDepth)
            return nullptr;
        std::unique_ptr<Node> left = parseJoin();
        while (left) {
            skipSpace();
            Node::Op op;
            const char16_t c = peek();
            const char16_t next = peek(1);
            qsizetype length = 1;
            if (c == u'=') {
                op = Node::Op::Equal;
            } else if (c == u'<' && next == u'>') {
                op = Node::Op::NotEqual;
                length = 2;
            } else if (c == u'<' && next == u'=') {
                op = Node::Op::LessEqual;
                length = 2;
            } else if (c == u'>' && next == u'=') {
                op = Node::Op::GreaterEqual;
                length = 2;
            } else if (c == u'<') {
                op = Node::Op::Less;
            } else if (c == u'>') {
                op = Node::Op::Greater;
            } else {
                break;
            }
            m_at += length;
            std::unique_ptr<Node> right = parseJoin();
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        --m_depth;
        return left;
    }

    std::unique_ptr<Node> parseJoin()
    {
        std::unique_ptr<Node> left = parseAdditive();
        while (left && take(u'&')) {
            std::unique_ptr<Node> right = parseAdditive();
            if (!right)
                return nullptr;
            left = binary(Node::Op::Join, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        std::unique_ptr<Node> left = parseMultiplicative();
        while (left) {
            skipSpace();
            const char16_t c = peek();
            if (c != u'+' && c != u'-')
                break;
            ++m_at;
            std::unique_ptr<Node> right = parseMultiplicative();
            if (!right)
                return nullptr;
            left = binary(c == u'+' ? Node::Op::Add : Node::Op::Subtract, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        std::unique_ptr<Node> left = parsePower();
        while (left) {
            skipSpace();
            const char16_t c = peek();
            if ((c != u'*' && c != u'/') || (c == u'*' && peek(1) == u'*'))
                break;
            ++m_at;
            std::unique_ptr<Node> right = parsePower();
            if (!right)
                return nullptr;
            left =
                binary(c == u'*' ? Node::Op::Multiply : Node::Op::Divide, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parsePower()
    {
        std::unique_ptr<Node> left = parseUnary();
        while (left) {
            skipSpace();
            if (peek() == u'*' && peek(1) == u'*') {
                m_at += 2;
                // "**" groups to the right: 2**3**2 is 2**9.
                if (++m_depth > MaxDepth)
                    return nullptr;
                std::unique_ptr<Node> right = parsePower();
                --m_depth;
                if (!right)
                    return nullptr;
                return binary(Node::Op::Power, std::move(left), std::move(right));
            }
            if (peek() != u'^')
                break;
            ++m_at;
            std::unique_ptr<Node> right = parseUnary();
            if (!right)
                return nullptr;
            left = binary(Node::Op::Power, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        skipSpace();
        const char16_t c = peek();
        if (c == u'-' || c == u'+') {
            ++m_at;
            if (++m_depth > MaxDepth)
                return nullptr;
            std::unique_ptr<Node> operand = parseUnary();
            --m_depth;
            if (!operand || c == u'+')
                return operand;
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Negate;
            node->children.push_back(std::move(operand));
            return node;
        }
        std::unique_ptr<Node> operand = parsePrimary();
        while (operand && take(u'%')) {
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Percent;
            node->children.push_back(std::move(operand));
            operand = std::move(node);
        }
        return operand;
    }

    std::unique_ptr<Node> parseNumber()
    {
        const qsizetype start = m_at;
        while (isAsciiDigit(peek()))
            ++m_at;
        if (peek() == u'.') {
            ++m_at;
            while (isAsciiDigit(peek()))
                ++m_at;
        }
        if (m_at - start == 1 && m_body[start] == u'.')
            return nullptr;
        if ((peek() == u'e' || peek() == u'E') &&
            (isAsciiDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isAsciiDigit(peek(2))))) {
            m_at += 2;
            while (isAsciiDigit(peek()))
                ++m_at;
        }
        QByteArray ascii = m_body.sliced(start, m_at - start).toLatin1();
        if (ascii.endsWith('.'))
            ascii.chop(1);
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Number;
        node->number = decimalToDouble(std::string_view(ascii.constData(), size_t(ascii.size())));
        return node;
    }

    // A quoted text from the quote at m_at; "" (or '') inside stands for one quote.
    std::optional<QString> readQuoted()
    {
        const char16_t quote = peek();
        ++m_at;
        QString text;
        while (!atEnd()) {
            const char16_t c = peek();
            ++m_at;
            if (c == quote) {
                if (peek() != quote)
                    return text;
                ++m_at;
            }
            text.append(QChar(c));
        }
        return std::nullopt;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        skipSpace();
        const char16_t c = peek();
        if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(peek(1))))
            return parseNumber();
        if (c == u'"' || c == u'\'') {
            const std::optional<QString> text = readQuoted();
            if (!text)
                return nullptr;
            if (c == u'\'' && peek() == u'!') {
                ++m_at;
                return parseReference(*text);
            }
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Text;
            node->text = *text;
            return node;
        }
        if (c == u'(') {
            ++m_at;
            if (++m_depth > MaxDepth)
                return nullptr;
            std::unique_ptr<Node> inner = parseComparison();
            --m_depth;
            if (!inner || !take(u')'))
                return nullptr;
            return inner;
        }
        if (c == u'{')
            return parseArray();
        if (c == u'#')
            return parseErrorLiteral();
        if (isLetter(c) || c == u'_' || c == u'$' || c == u'\\')
            return parseWord();
        return nullptr;
    }

    std::unique_ptr<Node> parseErrorLiteral()
    {
        const qsizetype start = m_at;
        ++m_at;
        while (!atEnd() && (isWordChar(peek()) || peek() == u'/' || peek() == u'!' || peek() == u'?'))
            ++m_at;
        if (!isErrorText(m_body.sliced(start, m_at - start)))
            return nullptr;
        return errorNode();
    }

    // {1,2;3,4}: constants only, "," between columns and ";" between rows.
    std::unique_ptr<Node> parseArray()
    {
        ++m_at;
        auto array = std::make_shared<ArrayValue>();
        int cols = 0;
        int col = 0;
        for (;;) {
            skipSpace();
            bool negative = false;
            if (peek() == u'-') {
                negative = true;
                ++m_at;
            }
            std::unique_ptr<Node> item = parsePrimary();
            if (!item)
                return nullptr;
            switch (item->type) {
            case Node::Type::Number:
                array->cells.push_back(Value::number(negative ? -item->number : item->number));
                break;
            case Node::Type::Text:
                array->cells.push_back(Value::text(item->text));
                break;
            case Node::Type::Boolean:
                array->cells.push_back(Value::boolean(item->number != 0));
                break;
            default:
                return nullptr;
            }
            ++col;
            skipSpace();
            const char16_t c = peek();
            ++m_at;
            if (c == u',')
                continue;
            if (c != u';' && c != u'}')
                return nullptr;
            if (cols == 0)
                cols = col;
            else if (col != cols)
                return nullptr;
            col = 0;
            if (c == u'}')
                break;
        }
        array->cols = cols;
        array->rows = int(array->cells.size()) / cols;
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Array;
        node->array = std::move(array);
        return node;
    }

    qsizetype wordEnd(qsizetype from) const
    {
        qsizetype end = from;
        while (end < m_body.size() && isWordChar(m_body[end].unicode()))
            ++end;
        return end;
    }

    std::unique_ptr<Node> parseWord()
    {
        const qsizetype start = m_at;
        const qsizetype end = wordEnd(start);
        m_at = end;
        const QStringView word = m_body.sliced(start, end - start);
        skipSpace();
        if (peek() == u'(') {
            ++m_at;
            return parseCall(word);
        }
        if (peek() == u'!') {
            ++m_at;
            return parseReference(word.toString());
        }
        if (word.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1StringView("FALSE"), Qt::CaseInsensitive) == 0) {
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Boolean;
            node->number = word.size() == 4 ? 1 : 0;
            return node;
        }
        m_at = start;
        return parseReference(QString());
    }

    // A cell, a range of cells or whole columns at m_at, on the named sheet (empty: this one).
    std::unique_ptr<Node> parseReference(const QString &sheet)
    {
        skipSpace();
        const qsizetype firstStart = m_at;
        const qsizetype firstEnd = wordEnd(firstStart);
        m_at = firstEnd;
        skipSpace();
        const bool hasColon = peek() == u':';
        const auto first = readCellWord(m_body, firstStart, firstEnd, hasColon);
        if (!first)
            return nullptr;
        CellToken second = *first;
        if (hasColon) {
            ++m_at;
            skipSpace();
            const qsizetype secondStart = m_at;
            const qsizetype secondEnd = wordEnd(secondStart);
            m_at = secondEnd;
            const auto read = readCellWord(m_body, secondStart, secondEnd, first->row < 0);
            if (!read || (read->row < 0) != (first->row < 0))
                return nullptr;
            second = *read;
        } else if (first->row < 0) {
            return nullptr;
        }
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Reference;
        node->text = sheet;
        if (first->row < 0) {
            node->area = {0, std::min(first->col, second.col), WholeColumnBottom,
                          std::max(first->col, second.col)};
        } else {
            node->area = {std::min(first->row, second.row), std::min(first->col, second.col),
                          std::max(first->row, second.row), std::max(first->col, second.col)};
            noteRun(*first);
            if (hasColon)
                noteRun(second);
        }
        if (!sheet.isEmpty()) {
            if (m_readsOtherSheets)
                *m_readsOtherSheets = true;
        } else if (m_inputs) {
            m_inputs->push_back(node->area);
        }
        return node;
    }

    void noteRun(const CellToken &token)
    {
        if (!m_references)
            return;
        if (!token.runnable) {
            // A reference the row runs do not see: no run can match it, so the
            // formula is never shared between rows.
            m_references->push_back({-1, 0});
            return;
        }
        const qsizetype start = token.letterAt - m_dollarsBefore[size_t(token.letterAt)];
        m_references->push_back({start, token.runLength});
    }

    std::unique_ptr<Node> parseCall(QStringView word)
    {
        QString name = word.toString().toUpper();
        for (const QLatin1StringView prefix : {QLatin1StringView("_XLFN."), QLatin1StringView("_XLWS.")}) {
            if (name.startsWith(prefix))
                name = name.mid(prefix.size());
        }
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Call;
        node->function = findFunction(name);
        if (++m_depth > MaxDepth)
            return nullptr;
        skipSpace();
        if (peek() != u')') {
            for (;;) {
                skipSpace();
                if (peek() == u',' || peek() == u')') {
                    auto missing = std::make_unique<Node>();
                    missing->type = Node::Type::Missing;
                    node->children.push_back(std::move(missing));
                } else {
                    std::unique_ptr<Node> argument = parseComparison();
                    if (!argument)
                        return nullptr;
                    node->children.push_back(std::move(argument));
                }
                if (take(u','))
                    continue;
                if (take(u')'))
                    break;
                return nullptr;
            }
        } else {
            ++m_at;
        }
        --m_depth;
        // Unknown names and wrong argument counts show the error, never a guess.
        const int count = int(node->children.size());
        if (!node->function || count < node->function->minArgs ||
            (node->function->maxArgs >= 0 && count > node->function->maxArgs))
            return errorNode();
        return node;
    }

    QStringView m_body;
    qsizetype m_at = 0;
    int m_depth = 0;
    std::vector<int> m_dollarsBefore;
    std::vector<ReferenceRun> *m_references;
    std::vector<CellArea> *m_inputs;
    bool *m_readsOtherSheets;
};

} // namespace

std::unique_ptr<Node> parseFormulaBody(QStringView body, std::vector<ReferenceRun> *references,
                                       std::vector<CellArea> *inputs, bool *readsOtherSheets)
{
    return Parser(body, references, inputs, readsOtherSheets).parse();
}

} // namespace Formula

#include "formula/arithmetic.h"

#include "formula/numbertext.h"
#include "formula/textrules.h"

#include <QVarLengthArray>

#include <cmath>
#include <limits>
#include <string>

namespace Formula {

namespace {

// Stands for a reference slot inside a compiled text; texts that contain it
// themselves are never compiled into slots.
constexpr char16_t SlotMark = 0x01;
// Nesting beyond this is refused rather than risking the stack.
constexpr int MaxNesting = 800;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

enum class Tok : quint8 { Number, Slot, Plus, Minus, Star, Slash, Power, Open, Close };
struct Token
{
    Tok kind;
    double number = 0;
    int slot = -1;
};

using Op = ArithExpr::Op;
using Instruction = ArithExpr::Instruction;

bool isKept(char16_t c)
{
    return isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' || c == u')' ||
           c == u'.' || c == u'e' || isWhiteSpace(c);
}

using TextBuffer = QVarLengthArray<char16_t, 128>;
using Code = QVarLengthArray<Instruction, 8>;
using Tokens = QVarLengthArray<Token, 32>;
using Slots = QVarLengthArray<ArithExpr::Slot, 4>;

QStringView viewOf(const TextBuffer &buffer)
{
    return QStringView(buffer.data(), buffer.size());
}

void appendCleaned(QStringView text, bool keepSlots, TextBuffer &out)
{
    for (const QChar ch : text) {
        if (isKept(ch.unicode()) || (keepSlots && ch.unicode() == SlotMark))
            out.append(ch.unicode());
    }
}

bool onlyWhiteSpace(QStringView text)
{
    for (const QChar ch : text) {
        if (!isWhiteSpace(ch.unicode()))
            return false;
    }
    return true;
}

bool tokenize(QStringView text, Tokens &tokens)
{
    const qsizetype n = text.size();
    int slot = 0;
    char digits[64];
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (isWhiteSpace(c)) {
            ++i;
        } else if (c == SlotMark) {
            tokens.append({Tok::Slot, 0, slot++});
            ++i;
        } else if (isAsciiDigit(c) || c == u'.') {
            qsizetype j = i;
            if (c == u'.') {
                ++j;
                if (j >= n || !isAsciiDigit(text[j].unicode()))
                    return false;
                while (j < n && isAsciiDigit(text[j].unicode()))
                    ++j;
            } else {
                while (j < n && isAsciiDigit(text[j].unicode()))
                    ++j;
                if (j - i >= 2 && c == u'0')
                    return false; // 05, 00.5
                if (j < n && text[j] == u'.') {
                    ++j;
                    while (j < n && isAsciiDigit(text[j].unicode()))
                        ++j;
                }
            }
            if (j < n && text[j] == u'e') {
                qsizetype k = j + 1;
                if (k < n && (text[k] == u'+' || text[k] == u'-'))
                    ++k;
                if (k < n && isAsciiDigit(text[k].unicode())) {
                    while (k < n && isAsciiDigit(text[k].unicode()))
                        ++k;
                    j = k;
                }
            }
            if (j - i <= qsizetype(sizeof digits)) {
                for (qsizetype k = i; k < j; ++k)
                    digits[k - i] = char(text[k].unicode());
                tokens.append({Tok::Number, decimalToDouble(std::string_view(digits, size_t(j - i)))});
            } else {
                std::string longDigits;
                for (qsizetype k = i; k < j; ++k)
                    longDigits.push_back(char(text[k].unicode()));
                tokens.append({Tok::Number, decimalToDouble(longDigits)});
            }
            i = j;
        } else {
            const char16_t next = i + 1 < n ? text[i + 1].unicode() : 0;
            switch (c) {
            case u'+':
                if (next == u'+')
                    return false;
                tokens.append({Tok::Plus});
                break;
            case u'-':
                if (next == u'-')
                    return false;
                tokens.append({Tok::Minus});
                break;
            case u'*':
                if (next == u'*') {
                    tokens.append({Tok::Power});
                    ++i;
                } else {
                    tokens.append({Tok::Star});
                }
                break;
            case u'/':
                tokens.append({Tok::Slash});
                break;
            case u'(':
                tokens.append({Tok::Open});
                break;
            case u')':
                tokens.append({Tok::Close});
                break;
            default:
                return false; // a lone "e"
            }
            ++i;
        }
    }
    return true;
}

// Recursive descent over the tokens, emitting a stack program. Unary signs
// bind tightest, "**" is right-associative and its left operand must not
// begin with a sign.
class Parser final
{
public:
    Parser(const Tokens &tokens, Code &code, Slots *slots) : m_tokens(tokens), m_code(code), m_slots(slots) {}

    bool parse() { return expression() && m_pos == m_tokens.size(); }

private:
    bool at(Tok kind) const { return m_pos < m_tokens.size() && m_tokens[m_pos].kind == kind; }
    void emit(Op op, int slot = -1, double constant = 0) { m_code.append({op, slot, constant}); }

    struct Nesting
    {
        explicit Nesting(int &depth) : m_depth(depth) { ++m_depth; }
        ~Nesting() { --m_depth; }
        bool tooDeep() const { return m_depth > MaxNesting; }
        int &m_depth;
    };

    bool expression()
    {
        const Nesting nesting(m_depth);
        if (nesting.tooDeep() || !term())
            return false;
        while (at(Tok::Plus) || at(Tok::Minus)) {
            const Op op = at(Tok::Plus) ? Op::Add : Op::Subtract;
            ++m_pos;
            if (!term())
                return false;
            emit(op);
        }
        return true;
    }

    bool term()
    {
        if (!exponentiation())
            return false;
        while (at(Tok::Star) || at(Tok::Slash)) {
            const Op op = at(Tok::Star) ? Op::Multiply : Op::Divide;
            ++m_pos;
            if (!exponentiation())
                return false;
            emit(op);
        }
        return true;
    }

    bool exponentiation()
    {
        const Nesting nesting(m_depth);
        if (nesting.tooDeep())
            return false;
        if (at(Tok::Plus) || at(Tok::Minus))
            return unary(); // a following "**" is left over and fails the parse
        if (!primary())
            return false;
        if (at(Tok::Power)) {
            ++m_pos;
            if (!exponentiation())
                return false;
            emit(Op::Power);
        }
        return true;
    }

    bool unary()
    {
        const Nesting nesting(m_depth);
        if (nesting.tooDeep())
            return false;
        if (at(Tok::Plus)) {
            ++m_pos;
            return unary();
        }
        if (at(Tok::Minus)) {
            ++m_pos;
            if (!unary())
                return false;
            emit(Op::Negate);
            return true;
        }
        return primary();
    }

    bool primary()
    {
        if (at(Tok::Number)) {
            emit(Op::Constant, -1, m_tokens[m_pos++].number);
            return true;
        }
        if (at(Tok::Slot)) {
            const int slot = m_tokens[m_pos++].slot;
            emit(Op::Slot, slot);
            if (m_slots && at(Tok::Power))
                (*m_slots)[slot].negativeFails = true;
            return true;
        }
        if (at(Tok::Open)) {
            ++m_pos;
            if (!expression() || !at(Tok::Close))
                return false;
            ++m_pos;
            return true;
        }
        return false;
    }

    const Tokens &m_tokens;
    Code &m_code;
    Slots *m_slots;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

int stackDepthOf(const Code &code)
{
    int depth = 0;
    int deepest = 0;
    for (const Instruction &instruction : code) {
        if (instruction.op == Op::Constant || instruction.op == Op::Slot)
            deepest = std::max(deepest, ++depth);
        else if (instruction.op != Op::Negate)
            --depth;
    }
    return deepest;
}

double run(const Code &code, const double *slotNumbers, double *stack)
{
    double *top = stack; // one past the last pushed value
    for (const Instruction &instruction : code) {
        switch (instruction.op) {
        case Op::Constant:
            *top++ = instruction.constant;
            break;
        case Op::Slot:
            *top++ = slotNumbers[instruction.slot];
            break;
        case Op::Negate:
            top[-1] = -top[-1];
            break;
        case Op::Add:
            --top;
            top[-1] += *top;
            break;
        case Op::Subtract:
            --top;
            top[-1] -= *top;
            break;
        case Op::Multiply:
            --top;
            top[-1] *= *top;
            break;
        case Op::Divide:
            --top;
            top[-1] /= *top;
            break;
        case Op::Power:
            --top;
            top[-1] = jsPow(top[-1], *top);
            break;
        }
    }
    return stack[0];
}

ArithValue finished(double result)
{
    if (!std::isfinite(result))
        return {true, 0};
    return {false, roundArithmeticResult(result)};
}

ArithValue evaluateExpression(QStringView cleanedText)
{
    if (onlyWhiteSpace(cleanedText))
        return {false, 0};
    Tokens tokens;
    Code code;
    if (!tokenize(cleanedText, tokens) || !Parser(tokens, code, nullptr).parse())
        return {true, 0};
    QVarLengthArray<double, 64> stack(stackDepthOf(code));
    return finished(run(code, nullptr, stack.data()));
}

struct ComparisonOperator
{
    QStringView text;
    int kind;
};
// Checked in this order; "=" last and only without "==".
const ComparisonOperator comparisonOperators[] = {{u">=", 0}, {u"<=", 1}, {u">", 2}, {u"<", 3}, {u"=", 4}};

// Index into comparisonOperators of the operator that applies, or -1.
int findComparison(QStringView text, qsizetype &at)
{
    bool anyOperator = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'<' || c == u'>' || c == u'=') {
            anyOperator = true;
            break;
        }
    }
    if (!anyOperator)
        return -1;
    for (int i = 0; i < 4; ++i) {
        at = text.indexOf(comparisonOperators[i].text);
        if (at >= 0)
            return i;
    }
    at = text.indexOf(u'=');
    if (at >= 0 && !text.contains(u"=="))
        return 4;
    return -1;
}

bool compareNumbers(int kind, double left, double right)
{
    switch (kind) {
    case 0:
        return left >= right;
    case 1:
        return left <= right;
    case 2:
        return left > right;
    case 3:
        return left < right;
    default:
        return left == right;
    }
}

qsizetype comparisonRightEnd(QStringView text, qsizetype at, int kind)
{
    const QStringView op = comparisonOperators[kind].text;
    const qsizetype next = text.indexOf(op, at + op.size());
    return next < 0 ? text.size() : next;
}

bool isNumberStart(char16_t c)
{
    return isAsciiDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-';
}

// Whether a character right after a number text could extend its leading number.
bool extendsNumber(char16_t c)
{
    return isAsciiDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == SlotMark;
}

} // namespace

QString ArithValue::text() const
{
    return error ? QStringLiteral("#ERROR") : formatNumberText(value);
}

ArithValue evaluateSubstituted(QStringView text)
{
    qsizetype at = 0;
    const int kind = findComparison(text, at);
    if (kind >= 0) {
        const qsizetype rightStart = at + comparisonOperators[kind].text.size();
        const qsizetype rightEnd = comparisonRightEnd(text, at, kind);
        const double left = readLeadingNumber(trimmedView(text.first(at))).value_or(NaN);
        const double right =
            readLeadingNumber(trimmedView(text.sliced(rightStart, rightEnd - rightStart))).value_or(NaN);
        return {false, compareNumbers(kind, left, right) ? 1.0 : 0.0};
    }
    TextBuffer clean;
    appendCleaned(text, false, clean);
    return evaluateExpression(viewOf(clean));
}

ArithExpr::ArithExpr(const QString &owner, QStringView text, ReferenceSpans *spans)
    : m_owner(owner), m_begin(text.data() - owner.constData()), m_length(text.size())
{
    Q_ASSERT(m_begin >= 0 && m_begin + m_length <= owner.size());
    // Runs of one upper-case letter and digits, left to right, non-overlapping.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z' && i + 1 < n && isAsciiDigit(text[i + 1].unicode())) {
            qsizetype end = i + 1;
            while (end < n && isAsciiDigit(text[end].unicode()))
                ++end;
            const auto cell = parseCellRef(text.sliced(i, end - i));
            m_runs.append({i, end - i, bool(cell), cell.value_or(CellPos{})});
            if (cell && spans)
                spans->add(text.sliced(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    if (text.contains(QChar(SlotMark)) || !compileTemplate()) {
        m_mode = Mode::Text;
        m_code.clear();
    }
}

bool ArithExpr::compileTemplate()
{
    const QStringView source = text();
    TextBuffer buffer;
    qsizetype copied = 0;
    auto copy = [&](QStringView part) {
        buffer.append(reinterpret_cast<const char16_t *>(part.data()), part.size());
    };
    for (const Run &run : m_runs) {
        copy(source.sliced(copied, run.start - copied));
        if (run.isCell) {
            buffer.append(SlotMark);
            m_slots.append({run.cell, false});
        } else {
            buffer.append(u'0'); // A0 and the like read as 0
        }
        copied = run.start + run.length;
    }
    copy(source.sliced(copied));
    const QStringView templ = viewOf(buffer);

    qsizetype at = 0;
    const int kind = findComparison(templ, at);
    if (kind >= 0)
        return compileComparison(templ, at, comparisonOperators[kind].text.size(), Compare(kind));

    TextBuffer cleanBuffer;
    appendCleaned(templ, true, cleanBuffer);
    const QStringView clean = viewOf(cleanBuffer);
    int slotIndex = 0;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        if (clean[i] != QChar(SlotMark))
            continue;
        const char16_t before = i > 0 ? clean[i - 1].unicode() : 0;
        const char16_t after = i + 1 < clean.size() ? clean[i + 1].unicode() : 0;
        auto glues = [](char16_t c) { return isAsciiDigit(c) || c == u'.' || c == u'e' || c == SlotMark; };
        if (glues(before) || glues(after))
            return false; // the number text would merge with its neighbours
        if (before == u'-')
            m_slots[slotIndex].negativeFails = true;
        ++slotIndex;
    }
    if (m_slots.empty()) {
        m_mode = Mode::Constant;
        m_constant = evaluateExpression(clean);
        return true;
    }
    Tokens tokens;
    if (!tokenize(clean, tokens) || !Parser(tokens, m_code, &m_slots).parse())
        return false; // a negative number might still make it well formed
    m_stackDepth = stackDepthOf(m_code);
    m_mode = Mode::Program;
    return true;
}

bool ArithExpr::compileComparison(QStringView templ, qsizetype at, qsizetype opLength, Compare op)
{
    m_compare = op;
    const qsizetype rightEnd = comparisonRightEnd(templ, at, int(op));
    if (!compileSide(templ, 0, at, m_left) || !compileSide(templ, at + opLength, rightEnd, m_right))
        return false;
    if (m_left.slot < 0 && m_right.slot < 0) {
        m_mode = Mode::Constant;
        m_constant = {false, compareNumbers(int(op), m_left.constant, m_right.constant) ? 1.0 : 0.0};
    } else {
        m_mode = Mode::Comparison;
    }
    return true;
}

bool ArithExpr::compileSide(QStringView templ, qsizetype begin, qsizetype end, Side &side) const
{
    const QStringView text = trimmedView(templ.sliced(begin, end - begin));
    side = {-1, NaN};
    if (text.isEmpty())
        return true;
    if (text.front() == QChar(SlotMark)) {
        if (text.size() > 1 && extendsNumber(text[1].unicode()))
            return false;
        const qsizetype offset = text.data() - templ.data();
        side.slot = int(templ.first(offset).count(QChar(SlotMark)));
        return true;
    }
    const qsizetype firstSlot = text.indexOf(QChar(SlotMark));
    const QStringView prefix = firstSlot < 0 ? text : text.first(firstSlot);
    if (firstSlot >= 0) {
        bool couldContinue = true;
        for (const QChar ch : prefix)
            couldContinue = couldContinue && isNumberStart(ch.unicode());
        if (couldContinue)
            return false; // the leading number might run into the slot's digits
    }
    side.constant = readLeadingNumber(prefix).value_or(NaN);
    return true;
}

bool ArithExpr::slotNumbers(const CellReader &cells, double *numbers) const
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const double number = cells.number(m_slots[i].cell.row, m_slots[i].cell.col).value_or(0);
        if (!std::isfinite(number))
            return false;
        numbers[i] = number == 0 ? 0.0 : number; // -0 is written "0"
    }
    return true;
}

ArithValue ArithExpr::evaluate(const CellReader &cells) const
{
    switch (m_mode) {
    case Mode::Constant:
        return m_constant;
    case Mode::Program: {
        QVarLengthArray<double, 16> numbers(m_slots.size());
        if (!slotNumbers(cells, numbers.data()))
            break;
        for (qsizetype i = 0; i < m_slots.size(); ++i) {
            if (numbers[i] < 0 && m_slots[i].negativeFails)
                return {true, 0};
        }
        QVarLengthArray<double, 32> stack(m_stackDepth);
        return finished(run(m_code, numbers.data(), stack.data()));
    }
    case Mode::Comparison: {
        QVarLengthArray<double, 16> numbers(m_slots.size());
        if (!slotNumbers(cells, numbers.data()))
            break;
        const double left = m_left.slot >= 0 ? numbers[m_left.slot] : m_left.constant;
        const double right = m_right.slot >= 0 ? numbers[m_right.slot] : m_right.constant;
        return {false, compareNumbers(int(m_compare), left, right) ? 1.0 : 0.0};
    }
    case Mode::Text:
        break;
    }
    return evaluateSubstituted(substituted(cells));
}

QString ArithExpr::substituted(const CellReader &cells) const
{
    const QStringView source = text();
    QString out;
    out.reserve(source.size() + 8 * m_runs.size());
    qsizetype copied = 0;
    for (const Run &run : m_runs) {
        out.append(source.sliced(copied, run.start - copied));
        if (run.isCell)
            out.append(formatNumberText(cells.number(run.cell.row, run.cell.col).value_or(0)));
        else
            out.append(QLatin1Char('0'));
        copied = run.start + run.length;
    }
    out.append(source.sliced(copied));
    return out;
}

void ArithExpr::collectInputs(QVarLengthArray<CellArea, 4> &inputs) const
{
    for (const Run &run : m_runs) {
        if (run.isCell)
            inputs.append({run.cell.row, run.cell.col, run.cell.row, run.cell.col});
    }
}

} // namespace Formula

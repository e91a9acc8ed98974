#pragma once

#include "formula/cellreader.h"
#include "formula/cellref.h"
#include "formula/referencespans.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace Formula {

// Result of the arithmetic path: "#ERROR" or a number (already rounded to
// 10 decimals when not integral).
struct ArithValue
{
    bool error = false;
    double value = 0;
    QString text() const;
};

// Comparison, cleaning, grammar and result rounding on a text whose cell
// references have already been replaced by numbers.
ArithValue evaluateSubstituted(QStringView text);

// An arithmetic text compiled once and evaluated against changing cells.
// Most texts become a small stack program with one slot per reference; texts
// whose meaning could depend on the substituted digits (a reference glued to
// digits, say) keep the text and substitute on every evaluation.
class ArithExpr final
{
public:
    // text is a part of owner, which the expression keeps (shared, not copied).
    // The references it reads are noted in spans when given.
    ArithExpr(const QString &owner, QStringView text, ReferenceSpans *spans = nullptr);

    ArithValue evaluate(const CellReader &cells) const;
    // The text with every reference run replaced by its number text.
    QString substituted(const CellReader &cells) const;
    void collectInputs(QVarLengthArray<CellArea, 4> &inputs) const;

    enum class Op : quint8 { Constant, Slot, Negate, Add, Subtract, Multiply, Divide, Power };
    struct Instruction
    {
        Op op;
        int slot;
        double constant;
    };
    // How a reference slot behaves when its number is negative: the "-" of
    // its text would glue to a preceding "-" or make it the signed left
    // operand of "**", both not well formed.
    struct Slot
    {
        CellPos cell;
        bool negativeFails = false;
    };

private:
    enum class Mode : quint8 { Constant, Program, Comparison, Text };
    enum class Compare : quint8 { GreaterEqual, LessEqual, Greater, Less, Equal };
    struct Side
    {
        int slot = -1;   // reads this slot's number, or
        double constant; // this number (NaN for none)
    };
    struct Run
    {
        qsizetype start;
        qsizetype length;
        bool isCell;
        CellPos cell;
    };

    bool compileTemplate();
    bool compileComparison(QStringView templ, qsizetype at, qsizetype opLength, Compare op);
    bool compileSide(QStringView templ, qsizetype begin, qsizetype end, Side &side) const;
    bool slotNumbers(const CellReader &cells, double *numbers) const;

    QStringView text() const { return QStringView(m_owner).sliced(m_begin, m_length); }

    QString m_owner;
    qsizetype m_begin = 0;
    qsizetype m_length = 0;
    QVarLengthArray<Run, 4> m_runs;
    QVarLengthArray<Slot, 4> m_slots;
    Mode m_mode = Mode::Text;
    ArithValue m_constant;
    QVarLengthArray<Instruction, 8> m_code;
    int m_stackDepth = 0;
    Compare m_compare = Compare::Equal;
    Side m_left;
    Side m_right;
};

} // namespace Formula

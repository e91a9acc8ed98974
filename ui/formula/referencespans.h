#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// Formulas that differ only in their row numbers. A row run is one upper-case
// letter A to Z followed by digits that begin with 1 to 9 and name a row up to
// MaxRunRow; the runs are found left to right without overlap, as arithmetic
// finds references, in the text with every "$" removed.
namespace Formula {

inline constexpr int MaxRunRow = 99999999;

struct TextSpan {
    qsizetype start;
    qsizetype length;
    bool operator==(const TextSpan&) const = default;
};
using TextSpans = QVarLengthArray<TextSpan, 8>;

// Where the parsed cell references of a formula sit in its body (the text
// after "=" with "$" removed, trimmed), noted while parsing.
class ReferenceSpans final {
public:
    explicit ReferenceSpans(QStringView body) : m_body(body) {}
    // reference: a part of the body that was read as a cell position.
    void add(QStringView reference);
    // part: a part of the body whose row runs, whatever rows they name, do
    // not change what the formula gives (the part is skipped, or reads as no
    // number or integer however its runs' digits read).
    void ignore(QStringView part);
    // Whether the references noted are exactly bodyRuns, the row runs of the body.
    bool coverRowRunsExactly(const TextSpans& bodyRuns) const;

private:
    QStringView m_body;
    TextSpans m_spans;
    TextSpans m_ignored;
};

// The row runs of a text, in order.
TextSpans rowRuns(QStringView text);

// Whether formula equals original, "$" signs aside, except that each row run
// of original names a row rowDistance further down in formula (the same
// letter, a row run there too); runs that are no row runs must be equal.
bool differsOnlyInRows(QStringView formula, QStringView original, int rowDistance);

// A formula text without "$" as a pattern for the same formula with all its
// row runs moved by one distance: such a text is the pattern with each run's
// row number written anew, so matching it needs no scan for runs.
class RowTemplate final {
public:
    // Nothing for a text holding "$".
    static std::optional<RowTemplate> of(const QString& formula);
    // formula holds no "$" and runs are its row runs.
    RowTemplate(const QString& formula, const TextSpans& runs);
    // Same answer as differsOnlyInRows(formula, pattern, rowDistance) for a formula without "$".
    bool matches(QStringView formula, int rowDistance) const;

private:
    RowTemplate() = default;
    struct Run {
        qsizetype digitsStart;
        qsizetype digitsEnd;
        int row;
    };
    QString m_text;
    QVarLengthArray<Run, 4> m_runs;
};

} // namespace Formula

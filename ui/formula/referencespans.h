#pragma once

#include "formula/rowruns.h"

#include <QStringView>

namespace Formula {

// Where the parsed cell references of a formula sit in its body (the text
// after "=" with "$" removed, trimmed), noted while parsing.
class ReferenceSpans final
{
public:
    explicit ReferenceSpans(QStringView body) : m_body(body) {}
    // reference: a part of the body that was read as a cell position.
    void add(QStringView reference);
    // part: a part of the body whose row runs, whatever rows they name, do
    // not change what the formula gives (the part is skipped, or reads as no
    // number or integer however its runs' digits read).
    void ignore(QStringView part);
    // Whether the references noted are exactly bodyRuns, the row runs of the body.
    bool coverRowRunsExactly(const TextSpans &bodyRuns) const;

private:
    QStringView m_body;
    TextSpans m_spans;
    TextSpans m_ignored;
};

} // namespace Formula

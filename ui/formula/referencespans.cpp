#include "formula/referencespans.h"

#include <algorithm>

namespace Formula {

void ReferenceSpans::add(QStringView reference)
{
    const qsizetype start = reference.data() - m_body.data();
    Q_ASSERT(start >= 0 && start + reference.size() <= m_body.size());
    m_spans.append({start, reference.size()});
}

void ReferenceSpans::ignore(QStringView part)
{
    const qsizetype start = part.data() - m_body.data();
    Q_ASSERT(start >= 0 && start + part.size() <= m_body.size());
    m_ignored.append({start, part.size()});
}

bool ReferenceSpans::coverRowRunsExactly(const TextSpans &bodyRuns) const
{
    const auto byStart = [](const TextSpan &a, const TextSpan &b) { return a.start < b.start; };
    if (m_ignored.empty() && std::is_sorted(m_spans.begin(), m_spans.end(), byStart))
        return m_spans == bodyRuns; // noted left to right, the usual case
    TextSpans noted = m_spans;
    std::sort(noted.begin(), noted.end(), byStart);
    TextSpans runs = bodyRuns;
    if (!m_ignored.empty()) {
        runs.removeIf([&](const TextSpan &run) {
            return std::any_of(m_ignored.begin(), m_ignored.end(), [&](const TextSpan &part) {
                return run.start >= part.start && run.start + run.length <= part.start + part.length;
            });
        });
    }
    return noted == runs;
}

} // namespace Formula

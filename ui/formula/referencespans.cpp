#include "formula/referencespans.h"

#include "formula/textrules.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Formula {

namespace {

constexpr qsizetype MaxRunDigits = 8; // MaxRunRow has eight digits

bool isUpperLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

// Texts without "$" are walked without looking for it.
template <bool SkipDollars>
void skipDollars(const char16_t*& p, const char16_t* end)
{
    if constexpr (SkipDollars) {
        while (p < end && *p == u'$')
            ++p;
    }
}

// The digits of a run in a text walked with "$" skipped.
struct RunDigits {
    const char16_t* first;
    qsizetype count = 0;
    int row = 0; // meaningful for row runs only
    bool isRowRun() const { return *first != u'0' && count <= MaxRunDigits; }
};

// p stands on the run's first digit; moves past its last.
template <bool SkipDollars>
RunDigits readRunDigits(const char16_t*& p, const char16_t* end)
{
    RunDigits run{p};
    while (p < end && isAsciiDigit(*p)) {
        if (run.count < MaxRunDigits)
            run.row = run.row * 10 + (*p - u'0');
        ++run.count;
        ++p;
        skipDollars<SkipDollars>(p, end);
    }
    return run;
}

bool sameDigits(const RunDigits& a, const RunDigits& b)
{
    if (a.count != b.count)
        return false;
    const char16_t* p = a.first;
    const char16_t* q = b.first;
    for (qsizetype i = 0; i < a.count; ++i) {
        while (*p == u'$')
            ++p;
        while (*q == u'$')
            ++q;
        if (*p++ != *q++)
            return false;
    }
    return true;
}

} // namespace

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

bool ReferenceSpans::coverRowRunsExactly(const TextSpans& bodyRuns) const
{
    const auto byStart = [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; };
    if (m_ignored.empty() && std::is_sorted(m_spans.begin(), m_spans.end(), byStart))
        return m_spans == bodyRuns; // noted left to right, the usual case
    TextSpans noted = m_spans;
    std::sort(noted.begin(), noted.end(), byStart);
    TextSpans runs = bodyRuns;
    if (!m_ignored.empty()) {
        runs.removeIf([&](const TextSpan& run) {
            return std::any_of(m_ignored.begin(), m_ignored.end(), [&](const TextSpan& part) {
                return run.start >= part.start && run.start + run.length <= part.start + part.length;
            });
        });
    }
    return noted == runs;
}

TextSpans rowRuns(QStringView text)
{
    TextSpans runs;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (isUpperLetter(text[i].unicode()) && i + 1 < n && isAsciiDigit(text[i + 1].unicode())) {
            qsizetype end = i + 1;
            while (end < n && isAsciiDigit(text[end].unicode()))
                ++end;
            if (text[i + 1] != u'0' && end - i - 1 <= MaxRunDigits)
                runs.append({i, end - i});
            i = end;
        } else {
            ++i;
        }
    }
    return runs;
}

namespace {

enum class Match : quint8 { Yes, No, HasDollar };

bool dollarAt(const char16_t* p, const char16_t* end)
{
    return p < end && *p == u'$';
}

// Without SkipDollars, stops with HasDollar at the first "$" it meets.
template <bool SkipDollars>
Match differsOnlyInRowsWalk(QStringView formula, QStringView original, int rowDistance)
{
    const char16_t* moved = formula.utf16();
    const char16_t* const movedEnd = moved + formula.size();
    const char16_t* base = original.utf16();
    const char16_t* const baseEnd = base + original.size();
    skipDollars<SkipDollars>(moved, movedEnd);
    skipDollars<SkipDollars>(base, baseEnd);
    while (moved < movedEnd && base < baseEnd) {
        const char16_t c = *base;
        if (!SkipDollars && (c == u'$' || *moved == u'$'))
            return Match::HasDollar;
        if (*moved != c)
            return Match::No;
        ++moved;
        ++base;
        skipDollars<SkipDollars>(moved, movedEnd);
        skipDollars<SkipDollars>(base, baseEnd);
        if (!isUpperLetter(c))
            continue;
        const bool baseRun = base < baseEnd && isAsciiDigit(*base);
        if (baseRun != (moved < movedEnd && isAsciiDigit(*moved)))
            return !SkipDollars && (dollarAt(base, baseEnd) || dollarAt(moved, movedEnd))
                ? Match::HasDollar
                : Match::No;
        if (!baseRun)
            continue;
        const RunDigits baseDigits = readRunDigits<SkipDollars>(base, baseEnd);
        const RunDigits movedDigits = readRunDigits<SkipDollars>(moved, movedEnd);
        if (!SkipDollars && (dollarAt(base, baseEnd) || dollarAt(moved, movedEnd)))
            return Match::HasDollar; // the run may go on after the "$"
        if (baseDigits.isRowRun() != movedDigits.isRowRun())
            return Match::No;
        if (baseDigits.isRowRun() ? qint64(baseDigits.row) + rowDistance != movedDigits.row
                                  : !sameDigits(baseDigits, movedDigits))
            return Match::No;
    }
    if (moved == movedEnd && base == baseEnd)
        return Match::Yes;
    if (SkipDollars)
        return Match::No;
    // What is left of the longer text might be only "$" signs.
    return Match::HasDollar;
}

} // namespace

bool differsOnlyInRows(QStringView formula, QStringView original, int rowDistance)
{
    const Match plain = differsOnlyInRowsWalk<false>(formula, original, rowDistance);
    if (plain != Match::HasDollar)
        return plain == Match::Yes;
    return differsOnlyInRowsWalk<true>(formula, original, rowDistance) == Match::Yes;
}

std::optional<RowTemplate> RowTemplate::of(const QString& formula)
{
    if (formula.contains(u'$'))
        return std::nullopt;
    return RowTemplate(formula, rowRuns(formula));
}

RowTemplate::RowTemplate(const QString& formula, const TextSpans& runs) : m_text(formula)
{
    Q_ASSERT(!formula.contains(u'$'));
    for (const TextSpan& run : runs) {
        int row = 0;
        for (qsizetype i = run.start + 1; i < run.start + run.length; ++i)
            row = row * 10 + (formula[i].unicode() - u'0');
        m_runs.append({run.start + 1, run.start + run.length, row});
    }
}

bool RowTemplate::matches(QStringView formula, int rowDistance) const
{
    const char16_t* text = formula.utf16();
    const qsizetype size = formula.size();
    const auto* pattern = reinterpret_cast<const char16_t*>(m_text.utf16());
    qsizetype at = 0;     // in formula
    qsizetype copied = 0; // in the pattern
    auto sameChunk = [&](qsizetype length) {
        if (at + length > size
            || std::memcmp(text + at, pattern + copied, size_t(length) * sizeof(char16_t)) != 0)
            return false;
        at += length;
        return true;
    };
    for (const Run& run : m_runs) {
        if (!sameChunk(run.digitsStart - copied))
            return false;
        copied = run.digitsEnd;
        const qint64 row = qint64(run.row) + rowDistance;
        if (row < 1 || row > MaxRunRow)
            return false;
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, row);
        const qsizetype length = written.ptr - digits;
        if (at + length > size)
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            if (text[at + i] != char16_t(digits[i]))
                return false;
        }
        at += length;
    }
    return sameChunk(m_text.size() - copied) && at == size;
}

} // namespace Formula

#include "formula/rowruns.h"

#include "formula/textrules.h"

namespace Formula {

namespace {

constexpr qsizetype MaxRunDigits = 8; // MaxRunRow has eight digits

bool isUpperLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

// Texts without "$" are walked without looking for it.
template <bool SkipDollars> void skipDollars(const char16_t *&p, const char16_t *end)
{
    if constexpr (SkipDollars) {
        while (p < end && *p == u'$')
            ++p;
    }
}

// The digits of a run in a text walked with "$" skipped.
struct RunDigits
{
    const char16_t *first;
    qsizetype count = 0;
    int row = 0; // meaningful for row runs only
    bool isRowRun() const { return *first != u'0' && count <= MaxRunDigits; }
};

// p stands on the run's first digit; moves past its last.
template <bool SkipDollars> RunDigits readRunDigits(const char16_t *&p, const char16_t *end)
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

bool sameDigits(const RunDigits &a, const RunDigits &b)
{
    if (a.count != b.count)
        return false;
    const char16_t *p = a.first;
    const char16_t *q = b.first;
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

bool dollarAt(const char16_t *p, const char16_t *end)
{
    return p < end && *p == u'$';
}

// Without SkipDollars, stops with HasDollar at the first "$" it meets.
template <bool SkipDollars>
Match differsOnlyInRowsWalk(QStringView formula, QStringView original, int rowDistance)
{
    const char16_t *moved = formula.utf16();
    const char16_t *const movedEnd = moved + formula.size();
    const char16_t *base = original.utf16();
    const char16_t *const baseEnd = base + original.size();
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
            return !SkipDollars && (dollarAt(base, baseEnd) || dollarAt(moved, movedEnd)) ? Match::HasDollar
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

} // namespace Formula

#include "formula/rowtemplate.h"

#include <charconv>
#include <cstring>

namespace Formula {

std::optional<RowTemplate> RowTemplate::of(const QString &formula)
{
    if (formula.contains(u'$'))
        return std::nullopt;
    return RowTemplate(formula, rowRuns(formula));
}

RowTemplate::RowTemplate(const QString &formula, const TextSpans &runs) : m_text(formula)
{
    Q_ASSERT(!formula.contains(u'$'));
    for (const TextSpan &run : runs) {
        int row = 0;
        for (qsizetype i = run.start + 1; i < run.start + run.length; ++i)
            row = row * 10 + (formula[i].unicode() - u'0');
        m_runs.append({run.start + 1, run.start + run.length, row});
    }
}

bool RowTemplate::matches(QStringView formula, int rowDistance) const
{
    const char16_t *text = formula.utf16();
    const qsizetype size = formula.size();
    const auto *pattern = reinterpret_cast<const char16_t *>(m_text.utf16());
    qsizetype at = 0;     // in formula
    qsizetype copied = 0; // in the pattern
    auto sameChunk = [&](qsizetype length) {
        if (at + length > size ||
            std::memcmp(text + at, pattern + copied, size_t(length) * sizeof(char16_t)) != 0)
            return false;
        at += length;
        return true;
    };
    for (const Run &run : m_runs) {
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

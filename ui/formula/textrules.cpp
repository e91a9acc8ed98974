#include "formula/textrules.h"

namespace Formula {

bool isWhiteSpace(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0xA0)
        return false;
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

bool isQuoted(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    return (first == u'"' || first == u'\'') && text.back().unicode() == first;
}

QStringView quotedInner(QStringView text)
{
    return text.size() < 2 ? QStringView() : text.sliced(1, text.size() - 2);
}

QList<QStringView> splitTopLevel(QStringView text)
{
    QList<QStringView> parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.sliced(start));
    return parts;
}

std::optional<qint64> readLeadingInteger(QStringView text)
{
    // Beyond this every count clamps to the text length anyway.
    constexpr qint64 saturation = qint64(1) << 53;
    qsizetype i = 0;
    while (i < text.size() && isWhiteSpace(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 value = 0;
    while (i < text.size() && isAsciiDigit(text[i].unicode())) {
        if (value < saturation)
            value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    value = std::min(value, saturation);
    return negative ? -value : value;
}

} // namespace Formula

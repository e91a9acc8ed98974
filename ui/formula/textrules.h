#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// Small text rules shared by the formula steps. White space means the set
// that JavaScript's trim() and \s know: ASCII tab to carriage return, space,
// no-break space, the Unicode space separators, line and paragraph
// separators and the byte order mark.
namespace Formula {

bool isWhiteSpace(char16_t c);
inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

QStringView trimmedView(QStringView text);

// Begins and ends with a double quote, or begins and ends with a single quote.
bool isQuoted(QStringView text);
// The text between the quotes of a quoted text (empty for a lone quote).
QStringView quotedInner(QStringView text);

// Splits at every "," outside parentheses; quotes are not considered.
// There is always at least one part.
QList<QStringView> splitTopLevel(QStringView text);

// Leading integer as JavaScript's parseInt reads it: leading white space,
// an optional sign and decimal digits. Saturates far beyond any text length.
std::optional<qint64> readLeadingInteger(QStringView text);

} // namespace Formula

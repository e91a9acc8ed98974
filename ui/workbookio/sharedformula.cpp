#include "workbookio/sharedformula.h"

#include "workbookio/cellreference.h"
#include "workbookio/cellsink.h"

namespace WorkbookIo {

namespace {

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Characters that continue a name, so that a reference-like run inside a
// longer name (a function such as LOG10, a sheet name) is not taken.
bool isNameChar(QChar c)
{
    return isLetter(c) || isDigit(c) || c == u'_' || c == u'.' || c == u'\\';
}

// One column or row of a reference: its "$" mark, its index and where it
// ends in the formula text.
struct Coordinate
{
    bool absolute = false;
    int value = 0; // column from 0 or row from 0
    qsizetype end = 0;
};

std::optional<Coordinate> readColumn(const QString &text, qsizetype i)
{
    Coordinate part;
    if (i < text.size() && text[i] == u'$') {
        part.absolute = true;
        ++i;
    }
    const qsizetype start = i;
    int col = 0;
    while (i < text.size() && isLetter(text[i]) && i - start < 4) {
        col = col * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == start || i - start > 3 || col > MaxFileColumns)
        return std::nullopt;
    part.value = col - 1;
    part.end = i;
    return part;
}

std::optional<Coordinate> readRow(const QString &text, qsizetype i)
{
    Coordinate part;
    if (i < text.size() && text[i] == u'$') {
        part.absolute = true;
        ++i;
    }
    const qsizetype start = i;
    qint64 row = 0;
    while (i < text.size() && isDigit(text[i]) && row <= MaxFileRows) {
        row = row * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i == start || row < 1 || row > MaxFileRows)
        return std::nullopt;
    part.value = int(row - 1);
    part.end = i;
    return part;
}

QString columnText(const Coordinate &part, int delta, bool &offSheet)
{
    const int col = part.absolute ? part.value : part.value + delta;
    offSheet = offSheet || col < 0 || col >= MaxFileColumns;
    return (part.absolute ? QStringLiteral("$") : QString()) + columnLetters(col);
}

QString rowText(const Coordinate &part, int delta, bool &offSheet)
{
    const int row = part.absolute ? part.value : part.value + delta;
    offSheet = offSheet || row < 0 || row >= MaxFileRows;
    return (part.absolute ? QStringLiteral("$") : QString()) + QString::number(row + 1);
}

// Copies a quoted run (a string or a quoted sheet name) whose doubled quote
// stands for the quote itself; returns the index after it.
qsizetype copyQuoted(const QString &text, qsizetype i, QString &out)
{
    const QChar quote = text[i];
    out += quote;
    for (++i; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                out += quote;
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return i;
}

bool endsReference(const QString &text, qsizetype i)
{
    return i >= text.size() || !(isNameChar(text[i]) || text[i] == u'(' || text[i] == u'!');
}

} // namespace

QString shiftFormula(const QString &formula, int rowDelta, int colDelta)
{
    if (rowDelta == 0 && colDelta == 0)
        return formula;
    QString out;
    out.reserve(formula.size() + 8);
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula[i];
        if (c == u'"' || c == u'\'') {
            i = copyQuoted(formula, i, out);
            continue;
        }
        const bool startsToken = i == 0 || !isNameChar(formula[i - 1]);
        if (startsToken && (isLetter(c) || c == u'$')) {
            if (const auto col = readColumn(formula, i)) {
                bool offSheet = false;
                // A1-style cell reference
                if (const auto row = readRow(formula, col->end); row && endsReference(formula, row->end)) {
                    const QString moved =
                        columnText(*col, colDelta, offSheet) + rowText(*row, rowDelta, offSheet);
                    out += offSheet ? QStringLiteral("#REF!") : moved;
                    i = row->end;
                    continue;
                }
                // whole-column range such as A:C
                if (col->end < formula.size() && formula[col->end] == u':') {
                    const auto last = readColumn(formula, col->end + 1);
                    if (last && endsReference(formula, last->end)) {
                        const QString moved = columnText(*col, colDelta, offSheet) + QLatin1Char(':') +
                                              columnText(*last, colDelta, offSheet);
                        out += offSheet ? QStringLiteral("#REF!") : moved;
                        i = last->end;
                        continue;
                    }
                }
            }
        }
        // whole-row range such as 2:5
        if (startsToken && (isDigit(c) || c == u'$')) {
            if (const auto first = readRow(formula, i);
                first && first->end < formula.size() && formula[first->end] == u':') {
                const auto last = readRow(formula, first->end + 1);
                if (last && endsReference(formula, last->end)) {
                    bool offSheet = false;
                    const QString moved = rowText(*first, rowDelta, offSheet) + QLatin1Char(':') +
                                          rowText(*last, rowDelta, offSheet);
                    out += offSheet ? QStringLiteral("#REF!") : moved;
                    i = last->end;
                    continue;
                }
            }
        }
        // anything else, a whole name at a time
        if (isNameChar(c)) {
            while (i < formula.size() && isNameChar(formula[i]))
                out += formula[i++];
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace WorkbookIo

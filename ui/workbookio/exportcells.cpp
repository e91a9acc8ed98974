#include "workbookio/exportcells.h"

#include "formula/numbertext.h"
#include "workbookio/cellreference.h"
#include "workbookio/workbookerror.h"

#include <QSet>

#include <cmath>
#include <string>
#include <string_view>

namespace WorkbookIo {

namespace {

constexpr qsizetype MaxSheetNameLength = 31;

[[noreturn]] void refuseName(const QString &name, const QString &reason)
{
    throw Error(QStringLiteral("sheet name '%1' is not allowed in .xlsx (%2)").arg(name, reason));
}

// Longest text (characters) read as a number; longer texts stay text.
constexpr qsizetype MaxNumberLength = 400;

// Whether the ASCII text is exactly one decimal number: an optional sign,
// digits with an optional "." and further digits (or "." and digits), and an
// optional exponent.
bool isWholeDecimal(std::string_view text)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

// The number a whole decimal text stands for, when it is finite.
std::optional<double> finiteWholeDecimal(std::string_view text)
{
    if (!isWholeDecimal(text))
        return std::nullopt;
    const auto number = Formula::readLeadingNumber(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// The value text of a formula is cached as a number only when it is one
// whole decimal number.
std::optional<double> wholeDecimalNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > MaxNumberLength)
        return std::nullopt;
    char buffer[MaxNumberLength];
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127)
            return std::nullopt;
        buffer[i] = char(text[i].unicode());
    }
    return finiteWholeDecimal(std::string_view(buffer, size_t(text.size())));
}

bool isLooseNoise(QChar c)
{
    return c.isSpace() || c == u'%' || c == u'$' || c == u'\u20AC' || c == u'\u00A3' || c == u'\u00A5';
}

// The loose-number cleaning (currency signs, "%", white space, decimal
// comma), kept only when what remains is one whole number: "€5", "50%" and
// "1.234,56" are numbers, "3 apples" stays text.
std::optional<double> wholeLooseNumber(QStringView raw)
{
    if (raw.isEmpty() || raw.size() > MaxNumberLength)
        return std::nullopt;
    char buffer[MaxNumberLength];
    size_t n = 0;
    bool dot = false;
    bool comma = false;
    for (QChar c : raw) {
        if (isLooseNoise(c))
            continue;
        // Only digits, signs, points, commas and exponents can make a number.
        if (!(c.isDigit() && c.unicode() <= 127) && !QStringView(u"+-.,eE").contains(c))
            return std::nullopt;
        dot = dot || c == u'.';
        comma = comma || c == u',';
        buffer[n++] = char(c.unicode());
    }
    std::string_view cleaned(buffer, n);
    std::string dotless;
    if (comma && dot) {
        dotless.reserve(n);
        for (char c : cleaned)
            if (c != '.')
                dotless += c;
        cleaned = dotless;
    }
    if (comma) {
        std::string withPoint(cleaned);
        withPoint[withPoint.find(',')] = '.';
        return finiteWholeDecimal(withPoint);
    }
    return finiteWholeDecimal(cleaned);
}

} // namespace

ExportCell exportCell(const QString &raw, const QString &value)
{
    ExportCell cell;
    if (Formula::isFormulaText(raw)) {
        if (const auto number = wholeDecimalNumber(value)) {
            cell.kind = ExportCell::Kind::NumberFormula;
            cell.number = *number;
        } else {
            cell.kind = ExportCell::Kind::TextFormula;
            cell.text = value;
        }
        return cell;
    }
    if (const auto number = wholeLooseNumber(raw)) {
        cell.kind = ExportCell::Kind::Number;
        cell.number = *number;
    } else {
        cell.kind = ExportCell::Kind::Text;
        cell.text = raw;
    }
    return cell;
}

QString usedRange(const Formula::Sheet &sheet)
{
    int lastRow = 0;
    int lastCol = 0;
    const QVector<QString> &raws = sheet.raws();
    for (qsizetype index = 0; index < raws.size(); ++index) {
        if (raws[index].isEmpty())
            continue;
        const Formula::CellPos pos = Formula::Sheet::posOf(int(index));
        lastRow = std::max(lastRow, pos.row);
        lastCol = std::max(lastCol, pos.col);
    }
    if (lastRow == 0 && lastCol == 0)
        return QStringLiteral("A1");
    return QStringLiteral("A1:") + cellAddressText(lastRow, lastCol);
}

void checkSheetNames(const QStringList &names)
{
    QSet<QString> seen;
    for (const QString &name : names) {
        if (name.isEmpty())
            refuseName(name, QStringLiteral("a sheet needs a name"));
        if (name.toUcs4().size() > MaxSheetNameLength)
            refuseName(name, QStringLiteral("more than %1 characters").arg(MaxSheetNameLength));
        for (QChar c : QStringLiteral("[]*?/\\"))
            if (name.contains(c))
                refuseName(name, QStringLiteral("it contains %1").arg(c));
        if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
            refuseName(name, QStringLiteral("it begins or ends with an apostrophe"));
        if (seen.contains(name.toCaseFolded()))
            refuseName(name, QStringLiteral("another sheet has the same name"));
        seen.insert(name.toCaseFolded());
    }
}

QString exportFileName(const QString &workbookName)
{
    QString name = workbookName.isEmpty() ? QStringLiteral("spreadsheet") : workbookName;
    // A slash would turn the suggested name into a folder path.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QStringLiteral(".xlsx");
}

} // namespace WorkbookIo

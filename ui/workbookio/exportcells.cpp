#include "workbookio/exportcells.h"

#include "formula/numbertext.h"
#include "workbookio/cellreference.h"
#include "workbookio/workbookerror.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace WorkbookIo {

namespace {

constexpr qsizetype MaxSheetNameLength = 31;

[[noreturn]] void refuseName(const QString &name, const QString &reason)
{
    throw Error(QStringLiteral("sheet name '%1' is not allowed in .xlsx (%2)").arg(name, reason));
}

// The whole text is one decimal number (sign, digits with an optional "."
// and digits or "." and digits, optional exponent), and a finite one.
std::optional<double> wholeDecimalNumber(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!pattern.match(text.toString()).hasMatch())
        return std::nullopt;
    const auto number = Formula::readLeadingNumber(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// The loose-number cleaning (currency signs, "%", white space, decimal
// comma), kept only when what remains is one whole number: "€5", "50%" and
// "1.234,56" are numbers, "3 apples" stays text.
std::optional<double> wholeLooseNumber(const QString &raw)
{
    QString cleaned;
    cleaned.reserve(raw.size());
    for (QChar c : raw)
        if (!c.isSpace() && !QStringView(u"€$£¥%").contains(c))
            cleaned += c;
    if (cleaned.contains(u',') && cleaned.contains(u'.'))
        cleaned.remove(u'.');
    const qsizetype comma = cleaned.indexOf(u',');
    if (comma >= 0)
        cleaned[comma] = u'.';
    if (!wholeDecimalNumber(cleaned))
        return std::nullopt;
    return Formula::parseLooseNumber(raw);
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

#include "workbookio/exportcells.h"

#include "formula/numbertext.h"
#include "workbookio/cellreference.h"
#include "workbookio/workbookerror.h"

#include <QSet>

#include <cmath>

namespace WorkbookIo {

namespace {

constexpr qsizetype MaxSheetNameLength = 31;

[[noreturn]] void refuseName(const QString &name, const QString &reason)
{
    throw Error(QStringLiteral("sheet name '%1' is not allowed in .xlsx (%2)").arg(name, reason));
}

} // namespace

ExportCell exportCell(const QString &raw, const QString &value)
{
    ExportCell cell;
    if (Formula::isFormulaText(raw)) {
        const auto number = Formula::readLeadingNumber(value);
        if (number && std::isfinite(*number)) {
            cell.kind = ExportCell::Kind::NumberFormula;
            cell.number = *number;
        } else {
            cell.kind = ExportCell::Kind::TextFormula;
            cell.text = value;
        }
        return cell;
    }
    const auto number = Formula::parseLooseNumber(raw);
    if (number && std::isfinite(*number)) {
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

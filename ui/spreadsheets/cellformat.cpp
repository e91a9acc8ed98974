#include "spreadsheets/cellformat.h"

#include "formula/numbertext.h"

#include <algorithm>

namespace Spreadsheets {

namespace {

int decimalsOf(const CellFormat &format)
{
    return format.contains(QLatin1String("decimals")) ? format.value(QLatin1String("decimals")).toInt()
                                                      : kDefaultDecimals;
}

} // namespace

QString displayText(const QString &value, const CellFormat &format)
{
    if (format.isEmpty() || value.isEmpty())
        return value;
    const QString numFmt = format.value(QLatin1String("numFmt")).toString();
    const bool hasDecimals = format.contains(QLatin1String("decimals"));
    if (numFmt.isEmpty() && !hasDecimals)
        return value;
    const std::optional<double> number = Formula::readLeadingNumber(QStringView(value));
    if (!number)
        return value;
    const int decimals = std::clamp(decimalsOf(format), 0, 100);
    if (numFmt == QLatin1String("currency"))
        return QStringLiteral("€") + Formula::toFixedText(*number, decimals);
    if (numFmt == QLatin1String("percent"))
        return Formula::toFixedText(*number * 100, std::max(0, decimals - 2)) + QLatin1Char('%');
    return Formula::toFixedText(*number, decimals);
}

CellFormat toggledNumberFormat(CellFormat format, const QString &numFmt)
{
    if (format.value(QLatin1String("numFmt")).toString() == numFmt)
        format.remove(QLatin1String("numFmt"));
    else
        format.insert(QLatin1String("numFmt"), numFmt);
    format.insert(QLatin1String("decimals"), kDefaultDecimals);
    return format;
}

CellFormat withDecimalsStep(CellFormat format, int step)
{
    format.insert(QLatin1String("decimals"), std::clamp(decimalsOf(format) + step, 0, kMaxDecimals));
    return format;
}

int fontSize(const CellFormat &format)
{
    return format.value(QLatin1String("fontSize")).toInt(kDefaultFontSize);
}

CellFormat withFontSizeStep(CellFormat format, int step)
{
    format.insert(QLatin1String("fontSize"), std::clamp(fontSize(format) + step, kMinFontSize, kMaxFontSize));
    return format;
}

CellFormat toggledFlag(CellFormat format, const QString &flag)
{
    format.insert(flag, !format.value(flag).toBool());
    return format;
}

CellFormat withMember(CellFormat format, const QString &member, const QString &value)
{
    if (value.isEmpty())
        format.remove(member);
    else
        format.insert(member, value);
    return format;
}

} // namespace Spreadsheets

#include "formula/functionsupport.h"

#include "formula/numbertext.h"

#include <QDate>

#include <cstdio>
#include <cstdlib>

// Number format codes as TEXT() reads them: digits (0 # ? , . % E+00),
// dates and times (y m d h s AM/PM), quoted or escaped literals, and up to
// four sections for positive;negative;zero;text.
namespace Formula {

namespace {

const char *const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char *const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Splits at ";" outside quotes.
QStringList sections(const QString &pattern)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        if (c == u'\\' && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.append(current);
    return parts;
}

// Whether the section holds date or time codes outside literals.
bool isDateSection(const QString &section)
{
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'0' || c == u'#' || c == u'?')
            return false;
        const char16_t lower = c.toLower().unicode();
        if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's')
            return true;
    }
    return false;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatDate(double serial, const QString &section)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (!dateOfSerial(serial, &year, &month, &day))
        return QString();
    const double fraction = serial - std::floor(serial);
    const long seconds = std::lround(fraction * 86400);
    const int hour = int(seconds / 3600) % 24;
    const int minute = int(seconds / 60) % 60;
    const int second = int(seconds % 60);
    const bool twelveHour = section.contains(QLatin1StringView("AM/PM"), Qt::CaseInsensitive) ||
                            section.contains(QLatin1StringView("A/P"), Qt::CaseInsensitive);
    const int weekday = year == 1900 && month <= 2 && serial < 61
                            ? (int(std::floor(serial)) + 6) % 7
                            : QDate(year, month, std::max(day, 1)).dayOfWeek() % 7;
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        const char16_t lower = c.toLower().unicode();
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            out += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < section.size()) {
            out += section[i + 1];
            i += 2;
            continue;
        }
        if (section.mid(i, 5).compare(QLatin1StringView("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QLatin1StringView("AM") : QLatin1StringView("PM");
            i += 5;
            continue;
        }
        if (section.mid(i, 3).compare(QLatin1StringView("A/P"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QLatin1Char('A') : QLatin1Char('P');
            i += 3;
            continue;
        }
        qsizetype run = 1;
        while (i + run < section.size() && section[i + run].toLower() == lower)
            ++run;
        switch (lower) {
        case u'y':
            out += run <= 2 ? twoDigits(year % 100) : QString::number(year);
            break;
        case u'm': {
            // After an hour or before seconds "m" counts minutes.
            qsizetype next = i + run;
            while (next < section.size() && !section[next].isLetter())
                ++next;
            const bool minutes =
                (lastWasHour || (next < section.size() && section[next].toLower() == u's')) && run <= 2;
            if (minutes)
                out += run == 1 ? QString::number(minute) : twoDigits(minute);
            else if (run == 1)
                out += QString::number(month);
            else if (run == 2)
                out += twoDigits(month);
            else if (run == 3)
                out += QString::fromLatin1(monthNames[month - 1]).left(3);
            else if (run == 5)
                out += QString::fromLatin1(monthNames[month - 1]).left(1);
            else
                out += QString::fromLatin1(monthNames[month - 1]);
            break;
        }
        case u'd':
            if (run == 1)
                out += QString::number(day);
            else if (run == 2)
                out += twoDigits(day);
            else if (run == 3)
                out += QString::fromLatin1(dayNames[weekday]).left(3);
            else
                out += QString::fromLatin1(dayNames[weekday]);
            break;
        case u'h': {
            int shown = hour;
            if (twelveHour) {
                shown = hour % 12;
                if (shown == 0)
                    shown = 12;
            }
            out += run == 1 ? QString::number(shown) : twoDigits(shown);
            break;
        }
        case u's':
            out += run == 1 ? QString::number(second) : twoDigits(second);
            break;
        default:
            out += section.mid(i, run);
            break;
        }
        lastWasHour = lower == u'h' || (lastWasHour && !QChar(lower).isLetter());
        i += run;
    }
    return out;
}

// value rounded half away from zero at `decimals`, after removing binary noise below 15 digits.
QString fixedDecimal(double value, int decimals)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    const double cleaned = std::strtod(buffer, nullptr);
    const double scale = std::pow(10.0, decimals);
    double scaled = cleaned * scale;
    std::snprintf(buffer, sizeof buffer, "%.15g", scaled);
    scaled = std::strtod(buffer, nullptr);
    const double rounded = std::floor(std::fabs(scaled) + 0.5);
    if (rounded >= 1e300)
        return toFixedText(std::fabs(value), decimals);
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    QString digits = QString::fromLatin1(buffer);
    if (decimals > 0) {
        if (digits.size() <= decimals)
            digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    return digits;
}

QString formatNumberSection(double value, const QString &section, bool withSign)
{
    QString prefix;
    QString suffix;
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalHashes = 0;
    bool thousands = false;
    bool inDecimals = false;
    bool seenDigit = false;
    int percents = 0;
    int exponentDigits = -1;
    bool exponentSign = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            literal = section[++i];
        } else if (c == u'_' && i + 1 < section.size()) {
            ++i;
            literal = QStringLiteral(" ");
        } else if (c == u'*' && i + 1 < section.size()) {
            ++i; // fill characters repeat to the column width: nothing in a text
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i);
            // [$€-407] names a currency symbol; colours and conditions show nothing.
            const QString inner = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inner.startsWith(u'$'))
                literal = inner.mid(1).section(u'-', 0, 0);
            i = end < 0 ? section.size() : end;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            seenDigit = true;
            if (exponentDigits >= 0)
                ++exponentDigits;
            else if (inDecimals)
                (c == u'0' ? decimalZeros : decimalHashes)++;
            else if (c == u'0')
                ++integerZeros;
            continue;
        } else if (c == u'.' && !inDecimals && exponentDigits < 0) {
            inDecimals = true;
            seenDigit = true;
            continue;
        } else if (c == u',' && seenDigit && !inDecimals) {
            thousands = true;
            continue;
        } else if ((c == u'E' || c == u'e') && seenDigit && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            exponentSign = section[i + 1] == u'+';
            exponentDigits = 0;
            ++i;
            continue;
        } else {
            literal = c;
            if (c == u'%')
                ++percents;
        }
        (seenDigit ? suffix : prefix) += literal;
    }
    double magnitude = std::fabs(value);
    for (int k = 0; k < percents; ++k)
        magnitude *= 100;
    const int decimals = decimalZeros + decimalHashes;
    QString body;
    if (exponentDigits >= 0) {
        int exponent = magnitude == 0 ? 0 : int(std::floor(std::log10(magnitude)));
        double mantissa = magnitude == 0 ? 0 : magnitude / std::pow(10.0, exponent);
        QString mantissaText = fixedDecimal(mantissa, decimals);
        if (mantissaText.startsWith(QLatin1StringView("10"))) {
            ++exponent;
            mantissaText = fixedDecimal(mantissa / 10, decimals);
        }
        const QString exponentText =
            QStringLiteral("%1").arg(std::abs(exponent), std::max(1, exponentDigits), 10, QLatin1Char('0'));
        body = mantissaText + QLatin1Char('E') +
               (exponent < 0 ? QStringLiteral("-") : (exponentSign ? QStringLiteral("+") : QString())) +
               exponentText;
    } else {
        QString fixed = fixedDecimal(magnitude, decimals);
        QString integerPart = fixed.section(u'.', 0, 0);
        QString decimalPart = fixed.contains(u'.') ? fixed.section(u'.', 1) : QString();
        while (decimalPart.size() > decimalZeros && decimalPart.endsWith(u'0'))
            decimalPart.chop(1);
        if (integerPart == QLatin1StringView("0") && integerZeros == 0)
            integerPart.clear();
        while (integerPart.size() < integerZeros)
            integerPart.prepend(u'0');
        if (thousands) {
            for (qsizetype at = integerPart.size() - 3; at > 0; at -= 3)
                integerPart.insert(at, u',');
        }
        body = integerPart;
        if (!decimalPart.isEmpty() || decimalZeros > 0)
            body += QLatin1Char('.') + decimalPart;
        else if (decimals > 0 && section.contains(u'.'))
            body += QLatin1Char('.');
    }
    const bool negative = withSign && value < 0 && body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

} // namespace

QString formatWithPattern(double number, const QString &pattern)
{
    if (pattern.isEmpty())
        return QStringLiteral("");
    if (pattern.compare(QLatin1StringView("General"), Qt::CaseInsensitive) == 0)
        return formatNumberText(number);
    const QStringList parts = sections(pattern);
    QString section = parts.front();
    bool withSign = true;
    if (number < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        section = parts[1];
        withSign = false;
    } else if (number == 0 && parts.size() >= 3) {
        section = parts[2];
    }
    if (isDateSection(section)) {
        const QString shown = formatDate(number, section);
        return shown.isNull() ? QString() : shown;
    }
    if (section.compare(QLatin1StringView("General"), Qt::CaseInsensitive) == 0)
        return formatNumberText(withSign ? number : std::fabs(number));
    return formatNumberSection(number, section, withSign);
}

} // namespace Formula

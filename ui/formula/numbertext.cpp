#include "formula/numbertext.h"

#include "formula/textrules.h"

#include <QVarLengthArray>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Formula {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII characters as a QString, widened in place (one allocation).
QString asciiText(const char *text, int length)
{
    QString result(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (int i = 0; i < length; ++i)
        out[i] = char16_t(text[i]);
    return result;
}

// Length of the leading decimal number in text (0 when there is none).
size_t leadingNumberLength(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t intDigits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++intDigits;
    }
    if (i < n && text[i] == '.') {
        size_t j = i + 1;
        size_t fracDigits = 0;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++fracDigits;
        }
        if (intDigits > 0 || fracDigits > 0)
            i = j;
        else
            return 0;
    } else if (intDigits == 0) {
        return 0;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        const size_t expDigitsStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > expDigitsStart)
            i = j;
    }
    return i;
}

bool isNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E';
}

bool isLooseDropped(char16_t c)
{
    return c == u'€' || c == u'$' || c == u'£' || c == u'¥' || c == u'%' || isWhiteSpace(c);
}

// Rough decimal magnitude of plain decimal text, used only to tell overflow
// from underflow when the exact conversion is out of range.
long long decimalMagnitude(std::string_view digits)
{
    long long position = 0; // digits before the point, counted from the first non-zero digit
    bool seenNonZero = false;
    bool afterPoint = false;
    size_t i = 0;
    for (; i < digits.size() && digits[i] != 'e' && digits[i] != 'E'; ++i) {
        const char c = digits[i];
        if (c == '.') {
            afterPoint = true;
        } else if (!seenNonZero) {
            if (c != '0')
                seenNonZero = true;
            if (!afterPoint && seenNonZero)
                ++position;
            else if (afterPoint && !seenNonZero)
                --position;
        } else if (!afterPoint) {
            ++position;
        }
    }
    long long exponent = 0;
    if (i < digits.size()) {
        ++i;
        bool negative = false;
        if (i < digits.size() && (digits[i] == '+' || digits[i] == '-'))
            negative = digits[i++] == '-';
        for (; i < digits.size(); ++i)
            exponent = std::min(exponent * 10 + (digits[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return position + exponent;
}

// Number of binary digits after the point in the exact value of a finite double.
int fractionBits(double magnitude)
{
    if (magnitude == 0)
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(mantissa);
    return lowestBit < 0 ? -lowestBit : 0;
}

// Adds one unit in the last place to a plain decimal text ("9.99" -> "10.00").
void incrementDecimal(std::string &text)
{
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.')
            continue;
        if (text[i] == '9') {
            text[i] = '0';
        } else {
            ++text[i];
            return;
        }
    }
    text.insert(text.begin(), '1');
}

std::string fixedDigits(double magnitude, int decimals)
{
    // 309 integer digits at most, 101 decimals: fits comfortably.
    char buffer[512];
    const auto tie = fractionBits(magnitude) == decimals + 1;
    const int precision = tie ? decimals + 1 : decimals;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, precision);
    std::string text(buffer, result.ptr);
    if (tie) {
        // The exact value ends in a 5 right after the kept decimals: away from zero.
        text.pop_back();
        if (decimals == 0)
            text.pop_back(); // the "."
        incrementDecimal(text);
    }
    return text;
}

} // namespace

QString formatNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers below 2^53 are written with all their digits, no exponent.
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value)) {
        char whole[24];
        const auto written = std::to_chars(whole, whole + sizeof whole, static_cast<qint64>(value));
        return asciiText(whole, int(written.ptr - whole));
    }

    char shortest[64];
    const auto converted =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    // shortest holds [-]d[.ddd]e(+|-)xx
    const char *p = shortest;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int digitCount = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[digitCount++] = *p;
    }
    ++p;
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, converted.ptr, exponent);

    char out[64];
    int length = 0;
    auto put = [&](char c) { out[length++] = c; };
    if (negative)
        put('-');
    const int pointPosition = exponent + 1; // digits before the decimal point
    if (digitCount <= pointPosition && pointPosition <= 21) {
        for (int i = 0; i < digitCount; ++i)
            put(digits[i]);
        for (int i = digitCount; i < pointPosition; ++i)
            put('0');
    } else if (0 < pointPosition && pointPosition <= 21) {
        for (int i = 0; i < digitCount; ++i) {
            if (i == pointPosition)
                put('.');
            put(digits[i]);
        }
    } else if (-6 < pointPosition && pointPosition <= 0) {
        put('0');
        put('.');
        for (int i = pointPosition; i < 0; ++i)
            put('0');
        for (int i = 0; i < digitCount; ++i)
            put(digits[i]);
    } else {
        put(digits[0]);
        if (digitCount > 1) {
            put('.');
            for (int i = 1; i < digitCount; ++i)
                put(digits[i]);
        }
        put('e');
        put(exponent < 0 ? '-' : '+');
        const auto written = std::to_chars(out + length, out + sizeof out, std::abs(exponent));
        length = int(written.ptr - out);
    }
    return asciiText(out, length);
}

double decimalToDouble(std::string_view digits)
{
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return decimalMagnitude(digits) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

std::optional<double> readLeadingNumber(std::string_view text)
{
    const size_t length = leadingNumberLength(text);
    if (length == 0)
        return std::nullopt;
    std::string_view number = text.substr(0, length);
    bool negative = false;
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    const double magnitude = decimalToDouble(number);
    return negative ? -magnitude : magnitude;
}

std::optional<double> readLeadingNumber(QStringView text)
{
    QVarLengthArray<char, 64> ascii; // on the stack for every usual number
    for (const QChar ch : text) {
        if (!isNumberChar(ch.unicode()))
            break;
        ascii.append(char(ch.unicode()));
    }
    return readLeadingNumber(std::string_view(ascii.data(), size_t(ascii.size())));
}

std::optional<double> parseLooseNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;

    // Fast path: plain digits, the common content of a number cell.
    if (text.size() <= 15) {
        std::int64_t plain = 0;
        bool allDigits = true;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (!isAsciiDigit(c)) {
                allDigits = false;
                break;
            }
            plain = plain * 10 + (c - u'0');
        }
        if (allDigits)
            return double(plain);
    }

    bool hasComma = false;
    bool hasDot = false;
    for (const QChar ch : text) {
        if (ch == u',')
            hasComma = true;
        else if (ch == u'.')
            hasDot = true;
    }
    const bool dropDots = hasComma && hasDot;
    bool commaSeen = false;
    QVarLengthArray<char, 64> ascii; // on the stack for every usual number
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isLooseDropped(c) || (dropDots && c == u'.'))
            continue;
        if (c == u',') {
            if (commaSeen)
                break;
            commaSeen = true;
            ascii.append('.');
        } else if (isNumberChar(c)) {
            ascii.append(char(c));
        } else {
            break;
        }
    }
    return readLeadingNumber(std::string_view(ascii.data(), size_t(ascii.size())));
}

QString toFixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return formatNumberText(value);
    std::string text = fixedDigits(std::fabs(value), decimals);
    if (value < 0)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double roundArithmeticResult(double value)
{
    if (!std::isfinite(value) || value == std::trunc(value))
        return value;
    const double magnitude = std::fabs(value);
    constexpr double scale = 1e10;
    double rounded = 0;
    if (magnitude < 4.0e5) {
        // Exact: magnitude * 1e10 = product + error, below 2^52, so the
        // integer and fractional parts of product are exact.
        const double product = magnitude * scale;
        const double error = std::fma(magnitude, scale, -product);
        const double whole = std::floor(product);
        const double aboveHalf = (product - whole - 0.5) + error;
        const double units = aboveHalf >= 0 ? whole + 1 : whole;
        rounded = units / scale;
    } else {
        rounded = decimalToDouble(fixedDigits(magnitude, 10));
    }
    return value < 0 ? -rounded : rounded;
}

double jsPow(double base, double exponent)
{
    if (std::isnan(exponent))
        return std::numeric_limits<double>::quiet_NaN();
    if (exponent == 0)
        return 1;
    if ((base == 1 || base == -1) && std::isinf(exponent))
        return std::numeric_limits<double>::quiet_NaN();
    return std::pow(base, exponent);
}

} // namespace Formula

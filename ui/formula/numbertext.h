#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// Numbers as cell texts: reading loose user input, writing results.
namespace Formula {

// Shortest decimal text that reads back as the same double; plain notation
// for magnitudes from 1e-6 to below 1e21, otherwise mantissa "e" sign
// exponent. Negative zero is "0"; "NaN", "Infinity", "-Infinity".
QString formatNumberText(double value);

// Reads a cell text or an argument as a number: drops currency signs, "%"
// and white space, treats "," as the decimal mark (dropping "." thousands
// marks when both occur) and takes the longest leading decimal number.
std::optional<double> parseLooseNumber(QStringView text);

// The longest leading decimal number (optional sign, digits with an optional
// "." and digits or "." and digits, optional exponent) with no cleaning.
std::optional<double> readLeadingNumber(QStringView text);
std::optional<double> readLeadingNumber(std::string_view text);

// Converts plain decimal text (digits, ".", exponent; no sign) to the nearest
// double; overflow gives infinity and underflow zero.
double decimalToDouble(std::string_view digits);

// value written with exactly `decimals` decimals (0 to 100), rounding the
// exact binary value to the nearest and a tie away from zero. Non-finite
// values are written as number text.
QString toFixedText(double value, int decimals);

// The arithmetic result rule: integral numbers stay; others are rounded to
// 10 decimals (as toFixedText) and read back.
double roundArithmeticResult(double value);

// Power with the JavaScript rules for NaN and infinite exponents.
double jsPow(double base, double exponent);

} // namespace Formula

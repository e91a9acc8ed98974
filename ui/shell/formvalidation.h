#pragma once

#include <QString>

namespace Shell {

// The checks a form makes before it sends anything, with the hint shown at
// the offending field. Each returns an empty string when the value passes.
namespace FormValidation {

// Minimum password length, in characters.
inline constexpr int kMinPasswordLength = 6;

QString required(const QString &value);
// An address of the form local@domain with the usual allowed characters.
QString email(const QString &value);
QString minLength(const QString &value, int minimum);

} // namespace FormValidation
} // namespace Shell

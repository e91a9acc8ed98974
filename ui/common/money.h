#pragma once

#include <QString>

namespace Common {

// Money as the finance views show it: euros in US-English currency form,
// "€1,234.50" and "-€12.00". The value is rounded to whole cents here, once,
// from its shortest decimal text (so 0.1 + 0.2 reads €0.30 and 1.005 reads
// €1.01, half away from zero as a currency formatter does); an amount that
// rounds to zero cents is "€0.00" without a sign.
QString formatMoney(double euros);

// Whole cents of `euros` by the same rounding as formatMoney.
qint64 roundToCents(double euros);

// Integer percentages: nearest integer, halves towards positive infinity
// (12.5 -> 13, -12.5 -> -12).
int roundPercent(double percent);

} // namespace Common

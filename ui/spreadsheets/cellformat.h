#pragma once

#include <QJsonObject>
#include <QString>

namespace Spreadsheets {

// A cell's format is kept as the JSON object stored beside its text, so
// members this version does not know survive a round trip.
using CellFormat = QJsonObject;

inline constexpr int kDefaultFontSize = 13; // pixels
inline constexpr int kMinFontSize = 8;
inline constexpr int kMaxFontSize = 36;
inline constexpr int kDefaultDecimals = 2;
// Increasing decimals stops here: more shows nothing a double holds.
inline constexpr int kMaxDecimals = 20;

// The text a cell shows for its computed `value`: currency "€5.00",
// percent "13%", or a fixed number of decimals; values without a leading
// number show as they are.
QString displayText(const QString &value, const CellFormat &format);

// The per-cell changes of the toolbar buttons.
CellFormat toggledNumberFormat(CellFormat format, const QString &numFmt); // "currency" / "percent"
CellFormat withDecimalsStep(CellFormat format, int step);                 // -1 / +1
CellFormat withFontSizeStep(CellFormat format, int step);
CellFormat toggledFlag(CellFormat format, const QString &flag); // "bold", "italic", "strike"
// Sets `member` to `value`, or removes it when `value` is empty.
CellFormat withMember(CellFormat format, const QString &member, const QString &value);

int fontSize(const CellFormat &format);

} // namespace Spreadsheets

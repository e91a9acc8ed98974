#pragma once

#include <QString>

namespace Spreadsheets {

// "A" to "Z" for columns 0 to 25.
QString columnLetter(int col);
// "B3" for row 2, column 1.
QString cellAddress(int row, int col);

} // namespace Spreadsheets

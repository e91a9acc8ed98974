#include "spreadsheets/cellref.h"

namespace Spreadsheets {

QString columnLetter(int col)
{
    return QString(QChar(u'A' + col));
}

QString cellAddress(int row, int col)
{
    return columnLetter(col) + QString::number(row + 1);
}

} // namespace Spreadsheets

#include "workbookio/cellsink.h"

#include "formula/numbertext.h"

namespace WorkbookIo {

QString CellValue::toText() const
{
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Number:
        return Formula::formatNumberText(number);
    case Kind::Text:
        return text;
    case Kind::Boolean:
        return boolean ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

} // namespace WorkbookIo

#include "common/optionaldateedit.h"

namespace Common {

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : DateTimeField(QDate(), parent)
{
    allowEmpty(QStringLiteral(" "));
}

} // namespace Common

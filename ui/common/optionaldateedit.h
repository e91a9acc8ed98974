#pragma once

#include "common/datetimefield.h"

namespace Common {

// A date field that may be left empty: it shows nothing until a date is
// picked (calendar popup or typing), and Delete or Backspace on a whole
// selection empties it again. `optionalDate()` is invalid while empty.
class OptionalDateEdit final : public DateTimeField
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);
};

} // namespace Common

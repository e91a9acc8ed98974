#pragma once

#include <QString>

namespace Common {

// A colour as people say it ("Blue", "Dark red"), for screen readers and
// tooltips: the palette colours of the forms by name, any other by its hue
// and lightness. Text that is not a colour gives "Custom colour".
QString colorName(const QString &hex);

} // namespace Common

#pragma once

#include "shell/pageregistry.h"

namespace Calendars {

// The calendar page (page key "calendar").
void registerPages(Shell::PageRegistry &registry);

} // namespace Calendars

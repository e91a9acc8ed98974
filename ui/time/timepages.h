#pragma once

#include "shell/pageregistry.h"

namespace Time {

// The time tracking page (page key "time").
void registerPages(Shell::PageRegistry &registry);

} // namespace Time

#pragma once

#include "shell/pageregistry.h"

namespace Habits {

// The habit page (page key "habits").
void registerPages(Shell::PageRegistry &registry);

} // namespace Habits

#pragma once

#include "shell/pageregistry.h"

namespace Goals {

// The goal page (page key "goals").
void registerPages(Shell::PageRegistry &registry);

} // namespace Goals

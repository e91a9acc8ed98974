#pragma once

#include "shell/pageregistry.h"

namespace Notes {

// The notes page (page key "notes").
void registerPages(Shell::PageRegistry &registry);

} // namespace Notes

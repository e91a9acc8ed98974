#pragma once

#include "shell/pageregistry.h"

namespace Dashboard {

// The start page.
void registerPages(Shell::PageRegistry &registry);

} // namespace Dashboard

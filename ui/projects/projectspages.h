#pragma once

#include "shell/pageregistry.h"

namespace Projects {

// The projects list, the project board and the sidebar's project entries.
void registerPages(Shell::PageRegistry &registry);

} // namespace Projects

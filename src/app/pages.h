#pragma once

#include "shell/pageregistry.h"

namespace App {

// Wires the modules of this build into the main frame's pages.
Shell::PageRegistry modulePages();

// Calls every module's registration function (generated from the build).
void registerModulePages(Shell::PageRegistry &registry);

} // namespace App

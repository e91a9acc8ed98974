#pragma once

#include "shell/pageregistry.h"

namespace App {

// Wires the modules of this build into the main frame's pages.
Shell::PageRegistry modulePages();

} // namespace App

#pragma once

#include "shell/pageregistry.h"

namespace Leads {

// The leads page.
void registerPages(Shell::PageRegistry &registry);

} // namespace Leads

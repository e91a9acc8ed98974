#pragma once

#include "shell/pageregistry.h"

namespace Finance {

void registerPages(Shell::PageRegistry &registry);

} // namespace Finance

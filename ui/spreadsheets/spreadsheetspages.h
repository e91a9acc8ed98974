#pragma once

#include "shell/pageregistry.h"

namespace Spreadsheets {

// The workbook list and editor under the page key "spreadsheets".
void registerPages(Shell::PageRegistry &registry);

} // namespace Spreadsheets

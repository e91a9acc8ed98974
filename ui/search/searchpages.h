#pragma once

namespace Shell {
struct PageRegistry;
}

namespace Search {

// Installs the palette (Ctrl+K) and the index's start-of-session build.
void registerPages(Shell::PageRegistry &registry);

} // namespace Search

#pragma once

namespace Shell {
struct PageRegistry;
}

namespace Backup {

// Adds the "Backups" settings tab, the snapshot before a schema change and
// the daily snapshot at start.
void registerPages(Shell::PageRegistry &registry);

} // namespace Backup

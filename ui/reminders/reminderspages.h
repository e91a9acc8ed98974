#pragma once

namespace Shell {
struct PageRegistry;
}

namespace Reminders {

// Starts the desktop reminders with every signed-in session.
void registerPages(Shell::PageRegistry &pages);

} // namespace Reminders

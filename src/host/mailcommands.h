#pragma once

namespace Host {

class CommandBridge;

// Installs the dispatcher for the fourteen mail commands; each runs on a
// worker of the blocking pool with its own connection.
void registerMailCommands(CommandBridge &bridge);

} // namespace Host

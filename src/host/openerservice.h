#pragma once

#include <QString>

namespace Host {

class CommandBridge;

// Opens URLs (and reveals files) with the system's default handler, started
// without a shell so the URL is only ever an argument. The launcher is
// xdg-open unless QUILLNEST_OPENER names another program.
class OpenerService final
{
public:
    OpenerService();
    void registerCommands(CommandBridge &bridge);

private:
    QString m_launcher;
};

} // namespace Host

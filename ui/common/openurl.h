#pragma once

#include <QCoroTask>
#include <QString>

namespace Host {
class CommandBridge;
}

namespace Common {

// Hands `url` to the system's default handler through the host's opener
// service, which refuses every scheme but http, https and mailto. A refusal
// or a failure to start the handler is logged and gives false; the caller
// decides whether the user needs to hear of it.
QCoro::Task<bool> openExternally(Host::CommandBridge &bridge, QString url);

} // namespace Common

#include "host/mailcommands.h"

#include "host/appconfig.h"
#include "host/commandbridge.h"

#ifdef QUILLNEST_HAVE_MAIL
#include "mail/mailservice.h"
#endif

namespace Host {

void registerMailCommands(CommandBridge &bridge)
{
    for (const QString &name : mailCommandNames()) {
#ifdef QUILLNEST_HAVE_MAIL
        bridge.addBlockingCommand(name,
                                  [name](const QJsonObject &args) { return Mail::runCommand(name, args); });
#else
        bridge.addCommand(name, [name](const QJsonObject &) -> QJsonValue {
            throw BridgeError(QStringLiteral("%1: this build of Quillnest has no mail service").arg(name));
        });
#endif
    }
}

} // namespace Host

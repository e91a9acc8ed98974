#include "common/report.h"

#include "bridge/bridgeerror.h"

namespace Common {

void reportFailure(const Failure &failure, Toasts *toasts, const std::exception &error)
{
    const auto *bridgeError = dynamic_cast<const Bridge::BridgeError *>(&error);
    const QString message = bridgeError ? bridgeError->message() : QString::fromUtf8(error.what());
    qCWarning(failure.log).noquote() << failure.action << "failed:" << message;
    if (toasts && !failure.toastPrefix.isEmpty())
        toasts->error(failure.toastPrefix + QStringLiteral(": ") + message);
}

} // namespace Common

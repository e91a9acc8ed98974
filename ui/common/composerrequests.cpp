#include "common/composerrequests.h"

namespace Common {

ComposerRequests &ComposerRequests::instance()
{
    static ComposerRequests requests;
    return requests;
}

void ComposerRequests::openComposer(const MailtoRequest &request)
{
    m_pending = request;
    Q_EMIT composerRequested();
}

std::optional<MailtoRequest> ComposerRequests::takePending()
{
    return std::exchange(m_pending, std::nullopt);
}

} // namespace Common

#include "workbookio/workbookerror.h"

namespace WorkbookIo {

Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

void reportProgress(const ProgressCallback &progress, double done)
{
    if (progress && !progress(done))
        throw Cancelled();
}

} // namespace WorkbookIo

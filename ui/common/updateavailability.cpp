#include "common/updateavailability.h"

namespace Common {

void UpdateAvailability::setInfo(std::optional<UpdateInfo> info)
{
    if (!info && !m_info)
        return;
    m_info = std::move(info);
    Q_EMIT changed();
}

} // namespace Common

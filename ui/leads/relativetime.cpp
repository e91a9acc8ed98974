#include "leads/relativetime.h"

namespace Leads {

QString formatRelativeTime(const QDateTime &moment, const QDateTime &now)
{
    const qint64 s = moment.secsTo(now);
    const qint64 m = s / 60;
    const qint64 h = m / 60;
    const qint64 d = h / 24;
    const qint64 w = d / 7;
    const qint64 mo = d / 30;
    if (s < 60)
        return QStringLiteral("just now");
    if (m < 60)
        return QStringLiteral("%1m ago").arg(m);
    if (h < 24)
        return QStringLiteral("%1h ago").arg(h);
    if (d < 7)
        return QStringLiteral("%1d ago").arg(d);
    if (w < 5)
        return QStringLiteral("%1w ago").arg(w);
    return QStringLiteral("%1mo ago").arg(mo);
}

} // namespace Leads

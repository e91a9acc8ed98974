#pragma once

#include <QDateTime>
#include <QString>

namespace Leads {

// "just now", "5m ago", "3h ago", "2d ago", "2w ago", "1mo ago": whole units
// since `moment`, each rounded down (months of 30 days).
QString formatRelativeTime(const QDateTime &moment, const QDateTime &now);

} // namespace Leads

#pragma once

#include <QDateTime>
#include <QString>

namespace Shell {

// Reads a stored timestamp: ISO 8601 ("2025-03-07T14:05:00.000Z") or the
// database default form ("2025-03-07 14:05:00", UTC). Invalid when neither.
QDateTime parseStoredTime(const QString &stored);

// "March 7, 2025" in local time; "—" when absent or unreadable.
QString formatMemberSince(const QString &stored);

// "Mar 7, 2025, 02:05 PM" in local time; "—" when absent or unreadable.
QString formatLastLogin(const QString &stored);

} // namespace Shell

#pragma once

#include <QDateTime>
#include <QString>

namespace MailView {

// The instant of a Date header as sent (RFC 5322 with its obsolete forms:
// two-digit years, zone names, comments; or ISO 8601); invalid when it
// cannot be read.
QDateTime messageTime(const QString &date);
// "14:05", "Yesterday, 14:05", "Mon, 14:05" or "02.01.2024, 14:05" (local time);
// the text unchanged when it cannot be read.
QString displayDate(const QString &date, const QDateTime &now);

} // namespace MailView

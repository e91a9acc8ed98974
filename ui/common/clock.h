#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

namespace Common {

// The one source of "now" for date rules (overdue, streaks, timers), so
// tests can fix the moment instead of depending on when they run.
class Clock final
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // now() as stored instants are written: ISO 8601 UTC with milliseconds and "Z".
    static QString nowIso() { return now().toUTC().toString(Qt::ISODateWithMs); }

    // Tests: freeze time at `moment` (local time); an invalid moment unfreezes.
    static void setFixedNow(const QDateTime &moment);
};

} // namespace Common

#pragma once

#include <QDateTime>
#include <QString>

namespace Notes {

// The list heading of a note last updated at `updatedAt`, by whole days
// before `now`: "Today", "Yesterday", "Last 7 Days", "Last 30 Days", else the
// month and year ("May 2024"). A time after `now` (another machine's clock)
// counts as today.
QString ageGroup(const QDateTime &updatedAt, const QDateTime &now);

// The row's age text: "Just now", "5m ago", "3h ago", "Yesterday", "4d ago",
// else the short month and day ("May 10").
QString relativeAge(const QDateTime &updatedAt, const QDateTime &now);

// "Autosaved at 02:30 PM": the time of `updatedAt` on a 12-hour clock.
QString autosavedAt(const QDateTime &updatedAt);

} // namespace Notes

#pragma once

#include <QDateTime>
#include <QList>

namespace Backup {

// Snapshots kept: the newest of each of the last 7 days that have one, and
// the newest of each of the last 4 ISO weeks that have one (a snapshot can
// count for both). Days and weeks are UTC, like the file names.
constexpr int kDailyKept = 7;
constexpr int kWeeklyKept = 4;

// The indexes into `takenAt` of the snapshots to keep (any order in, any
// order out).
QList<int> snapshotsToKeep(const QList<QDateTime> &takenAt);

} // namespace Backup

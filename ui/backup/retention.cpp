#include "backup/retention.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace Backup {

namespace {

qint64 dayKey(const QDateTime &instant)
{
    return instant.toUTC().date().toJulianDay();
}

qint64 weekKey(const QDateTime &instant)
{
    int weekYear = 0;
    const int week = instant.toUTC().date().weekNumber(&weekYear);
    return qint64(weekYear) * 100 + week;
}

// Walks newest first and keeps the first snapshot of each new period until
// `periods` periods are covered.
template <typename Key>
void keepNewestPerPeriod(const QList<int> &newestFirst, const QList<QDateTime> &takenAt, int periods, Key key,
                         QSet<int> &kept)
{
    QSet<qint64> seen;
    for (int index : newestFirst) {
        const qint64 period = key(takenAt[index]);
        if (seen.contains(period))
            continue;
        if (seen.size() == periods)
            break;
        seen.insert(period);
        kept.insert(index);
    }
}

} // namespace

QList<int> snapshotsToKeep(const QList<QDateTime> &takenAt)
{
    QList<int> order(takenAt.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return takenAt[a] > takenAt[b]; });
    QSet<int> kept;
    keepNewestPerPeriod(order, takenAt, kDailyKept, dayKey, kept);
    keepNewestPerPeriod(order, takenAt, kWeeklyKept, weekKey, kept);
    QList<int> result(kept.begin(), kept.end());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace Backup

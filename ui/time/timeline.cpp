#include "time/timeline.h"

#include <cmath>

namespace Time {

HourBuckets hourBuckets(const QList<TimeEntry> &entries, bool dayMode, const QDate &day)
{
    HourBuckets buckets{};
    for (const TimeEntry &entry : entries) {
        if (!entry.endTime.isValid())
            continue;
        const QDateTime start = entry.startTime.toLocalTime();
        const QDateTime end = entry.endTime.toLocalTime();
        if (dayMode && start.date() != day)
            continue;
        const int lastHour = qMin(end.time().hour(), 23);
        for (int hour = start.time().hour(); hour <= lastHour; ++hour) {
            const QDateTime hourStart(start.date(), QTime(hour, 0));
            const QDateTime hourEnd(start.date(), QTime(hour, 59, 59, 999));
            const qint64 from = qMax(start.toMSecsSinceEpoch(), hourStart.toMSecsSinceEpoch());
            const qint64 to = qMin(end.toMSecsSinceEpoch(), hourEnd.toMSecsSinceEpoch());
            if (to > from)
                buckets[size_t(hour)] += double(to - from) / 60000.0;
        }
    }
    return buckets;
}

double bucketOpacity(double minutes, double largest)
{
    return 0.2 + 0.4 * minutes / qMax(largest, 1.0);
}

QString bucketTooltip(int hour, double minutes)
{
    QString text = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
    if (minutes > 0)
        text += QStringLiteral(" – %1min").arg(qint64(std::llround(minutes)));
    return text;
}

} // namespace Time

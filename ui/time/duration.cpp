#include "time/duration.h"

#include <QLocale>
#include <cmath>

namespace Time {

QString formatDuration(qint64 seconds)
{
    const qint64 whole = qMax<qint64>(0, seconds);
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole % 3600) / 60;
    if (hours > 0)
        return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
    return QStringLiteral("%1m").arg(minutes);
}

QString formatClock(qint64 seconds)
{
    const qint64 whole = qMax<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double earnings(qint64 durationSeconds, bool billable, double hourlyRate)
{
    if (!billable || hourlyRate <= 0)
        return 0;
    return double(durationSeconds) / 3600.0 * hourlyRate;
}

QString formatMoney(double amount)
{
    return QStringLiteral("$") + QString::number(amount, 'f', 2);
}

qint64 roundedSeconds(const QDateTime &start, const QDateTime &end)
{
    return qMax<qint64>(0, qint64(std::llround(double(start.msecsTo(end)) / 1000.0)));
}

QString isoUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace Time

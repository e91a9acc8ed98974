#include "time/timecsv.h"

#include "time/duration.h"

namespace Time {

namespace {

QString cell(QString text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\'')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

// Hours as a decimal a spreadsheet can add up: 4500 s is "1.25". Four
// places keep a sum of thirds of an hour within a second of the truth.
QString decimalHours(qint64 seconds)
{
    QString text = QString::number(double(seconds) / 3600.0, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// ISO 8601 local date and time with the offset in force then, so an entry
// that crosses midnight or a clock change reads unambiguously.
QString isoLocal(const QDateTime &instant)
{
    if (!instant.isValid())
        return QString();
    const QDateTime local = instant.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

QString entriesCsv(const QList<TimeEntry> &entries)
{
    QString csv = QStringLiteral("date,start,end,duration,hours,project,title,billable,rate,earnings\n");
    for (const TimeEntry &entry : entries) {
        const QStringList fields = {
            entry.startTime.toLocalTime().date().toString(Qt::ISODate),
            isoLocal(entry.startTime),
            isoLocal(entry.endTime),
            formatDuration(entry.durationSeconds),
            decimalHours(entry.durationSeconds),
            cell(entry.projectName),
            cell(entry.title),
            entry.billable ? QStringLiteral("yes") : QStringLiteral("no"),
            QString::number(entry.hourlyRate, 'f', 2),
            QString::number(earnings(entry.durationSeconds, entry.billable, entry.hourlyRate), 'f', 2),
        };
        csv += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return csv;
}

} // namespace Time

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

} // namespace

QString entriesCsv(const QList<TimeEntry> &entries)
{
    QString csv = QStringLiteral("date,start,end,duration,project,title,billable,rate,earnings\n");
    for (const TimeEntry &entry : entries) {
        const QDateTime start = entry.startTime.toLocalTime();
        const QDateTime end = entry.endTime.toLocalTime();
        const QStringList fields = {
            start.toString(QStringLiteral("yyyy-MM-dd")),
            start.toString(QStringLiteral("HH:mm")),
            entry.endTime.isValid() ? end.toString(QStringLiteral("HH:mm")) : QString(),
            formatDuration(entry.durationSeconds),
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

/*
 * Writes and reads due-date text. parse accepts ISO text with milliseconds, then plain ISO, then
 * only a leading ten-character date, and turns the result into local time. Every other helper
 * calls parse, so they all treat empty or unreadable text as unset.
 */
#include "projects/duedate.h"

#include "common/dateformat.h"

namespace Projects::DueDate {

QString compose(const QDate &date, const std::optional<QTime> &time)
{
    const QString day = date.toString(Qt::ISODate);
    // Times are written without seconds. A missing or invalid time falls back to the midnight
    // form.
    if (time && time->isValid())
        return day + QLatin1Char('T') + time->toString(QStringLiteral("HH:mm"));
    return day + QStringLiteral("T00:00:00");
}

QDateTime parse(const QString &text)
{
    if (text.isEmpty())
        return {};
    // "Not valid" is the only signal used to move on to the next, looser format.
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) {
        // A date followed by text that cannot be read still counts, and is due from the start of
        // its local day.
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        if (!day.isValid())
            return {};
        moment = day.startOfDay();
    }
    // Text with a zone (from other writers) is shown in local time.
    return moment.timeSpec() == Qt::LocalTime ? moment : moment.toLocalTime();
}

bool hasTime(const QString &text)
{
    const QDateTime moment = parse(text);
    return moment.isValid() && moment.time().hour() != 0;
}

bool isOverdue(const QString &text, const QDateTime &now)
{
    const QDateTime moment = parse(text);
    return moment.isValid() && moment < now;
}

QString cardText(const QString &text)
{
    const QDateTime moment = parse(text);
    if (!moment.isValid())
        return {};
    QString shown = Common::DateFormat::monthDay(moment.date());
    // This parses the text a second time. With a time of 14:30 the date gets " 14:30" appended; at
    // midnight only the date is shown.
    if (hasTime(text))
        shown += QLatin1Char(' ') + Common::DateFormat::time24(moment.time());
    return shown;
}

} // namespace Projects::DueDate

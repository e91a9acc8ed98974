#include "common/dateformat.h"

#include <QLocale>

namespace Common::DateFormat {

namespace {

const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString monthDay(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("MMM d"));
}

QString monthDayYear(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("MMM d, yyyy"));
}

QString weekdayMonthDayYear(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("ddd, MMM d, yyyy"));
}

QString time24(const QTime &time)
{
    return usEnglish().toString(time, QStringLiteral("HH:mm"));
}

QString monthDayTime12(const QDateTime &moment)
{
    return usEnglish().toString(moment, QStringLiteral("MMM d, hh:mm AP"));
}

QDateTime parseTimestamp(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The database default form ("2025-03-07 14:05:09") carries no zone but
    // is UTC. It is read first: Qt's ISO reader also accepts it, as local time.
    QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (moment.isValid())
        moment.setTimeSpec(Qt::UTC);
    else
        moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return {};
    return moment.timeSpec() == Qt::LocalTime ? moment : moment.toLocalTime();
}

} // namespace Common::DateFormat

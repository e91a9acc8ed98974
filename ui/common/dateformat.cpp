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
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        // The database default form carries no zone but is UTC.
        moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (moment.isValid())
            moment.setTimeSpec(Qt::UTC);
    }
    if (!moment.isValid())
        return {};
    return moment.timeSpec() == Qt::LocalTime ? moment : moment.toLocalTime();
}

} // namespace Common::DateFormat

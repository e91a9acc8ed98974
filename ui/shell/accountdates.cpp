#include "shell/accountdates.h"

#include <QLocale>
#include <QTimeZone>

namespace Shell {

namespace {

const QString kNone = QStringLiteral("—");

QLocale usEnglish()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QDateTime parseStoredTime(const QString &stored)
{
    if (stored.isEmpty())
        return QDateTime();
    QDateTime moment = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (moment.isValid() && stored.contains(QLatin1Char('T')))
        return moment.toUTC();
    // The database default form carries no zone; it is UTC.
    moment = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        return QDateTime();
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

QString formatMemberSince(const QString &stored)
{
    const QDateTime moment = parseStoredTime(stored);
    return moment.isValid()
               ? usEnglish().toString(moment.toLocalTime().date(), QStringLiteral("MMMM d, yyyy"))
               : kNone;
}

QString formatLastLogin(const QString &stored)
{
    const QDateTime moment = parseStoredTime(stored);
    return moment.isValid()
               ? usEnglish().toString(moment.toLocalTime(), QStringLiteral("MMM d, yyyy, hh:mm AP"))
               : kNone;
}

} // namespace Shell

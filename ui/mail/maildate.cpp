#include "mail/maildate.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace MailView {

namespace {

int monthNumber(const QString &name)
{
    static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                    QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                    QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                    QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return int(months.indexOf(name.left(3).toLower())) + 1; // 0: not a month
}

// The zone of a date in seconds east of UTC: "+0100", or one of the names
// of RFC 5322 4.3. Military letters and unknown names mean UTC (-0000).
int zoneOffset(const QString &zone)
{
    if (zone.size() == 5 && (zone[0] == u'+' || zone[0] == u'-')) {
        bool ok = false;
        const int value = zone.mid(1).toInt(&ok);
        if (ok) {
            const int seconds = (value / 100) * 3600 + (value % 100) * 60;
            return zone[0] == u'-' ? -seconds : seconds;
        }
    }
    static const QHash<QString, int> names{{QStringLiteral("EST"), -5}, {QStringLiteral("EDT"), -4},
                                           {QStringLiteral("CST"), -6}, {QStringLiteral("CDT"), -5},
                                           {QStringLiteral("MST"), -7}, {QStringLiteral("MDT"), -6},
                                           {QStringLiteral("PST"), -8}, {QStringLiteral("PDT"), -7}};
    return names.value(zone.toUpper(), 0) * 3600;
}

// RFC 5322 dates with the obsolete forms of its section 4.3 that old mailers
// and servers still send: two- and three-digit years, zone names, no
// seconds, comments anywhere, and the asctime order "Fri Nov 21 09:55:06 1997".
QDateTime mailDate(QString text)
{
    static const QRegularExpression comment(QStringLiteral("\\([^()]*\\)"));
    text.remove(comment);
    text.replace(u',', u' ');
    QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!tokens.isEmpty() && monthNumber(tokens.first()) == 0 && !tokens.first()[0].isDigit())
        tokens.removeFirst(); // the day name
    if (tokens.size() < 3)
        return {};
    QString day, month, year, clock, zone;
    if (monthNumber(tokens[0]) > 0 && tokens.size() >= 4) {
        // asctime: month day time year
        month = tokens[0];
        day = tokens[1];
        clock = tokens[2];
        year = tokens[3];
        zone = tokens.value(4);
    } else {
        day = tokens[0];
        month = tokens[1];
        year = tokens[2];
        clock = tokens.value(3);
        zone = tokens.value(4);
    }
    bool dayOk = false, yearOk = false;
    const int dayNumber = day.toInt(&dayOk);
    int yearNumber = year.toInt(&yearOk);
    const int monthIndex = monthNumber(month);
    if (!dayOk || !yearOk || monthIndex == 0)
        return {};
    if (year.size() <= 2)
        yearNumber += yearNumber < 50 ? 2000 : 1900;
    else if (year.size() == 3)
        yearNumber += 1900;
    const QStringList parts = clock.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    const QTime time(parts[0].toInt(), parts[1].toInt(), parts.value(2).toInt());
    const QDate date(yearNumber, monthIndex, dayNumber);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone(zoneOffset(zone)));
}

} // namespace

QDateTime messageTime(const QString &date)
{
    QDateTime time = mailDate(date.trimmed());
    if (!time.isValid())
        time = QDateTime::fromString(date.trimmed(), Qt::ISODate);
    return time;
}

QString displayDate(const QString &date, const QDateTime &now)
{
    const QDateTime time = messageTime(date);
    if (!time.isValid())
        return date;
    const QDateTime local = time.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const qint64 seconds = local.secsTo(localNow);
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    if (seconds < 24 * 3600 && local.date() == localNow.date())
        return clock;
    if (seconds < 48 * 3600)
        return QStringLiteral("Yesterday, ") + clock;
    if (seconds < 7 * 24 * 3600)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("ddd")) +
               QStringLiteral(", ") + clock;
    return local.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + clock;
}

} // namespace MailView

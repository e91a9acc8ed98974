#include "calendar/icszones.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace Calendars::Ics {

namespace {

// Wall times are compared as plain numbers (held as UTC): read as this
// machine's local time, an onset such as 02:00 on a spring-forward day would
// not exist.
QDateTime wallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

// The onset of a yearly observance in `year` (wall time).
std::optional<QDateTime> onsetIn(const Observance &o, int year)
{
    if (o.byMonth == 0)
        return year == o.onset.date().year() ? std::optional(wallClock(o.onset.date(), o.onset.time()))
                                             : std::nullopt;
    QDate day;
    if (o.byWeekdayOrdinal > 0) {
        day = QDate(year, o.byMonth, 1);
        day = day.addDays((o.byWeekday - day.dayOfWeek() + 7) % 7 + 7 * (o.byWeekdayOrdinal - 1));
    } else if (o.byWeekdayOrdinal < 0) {
        const QDate first(year, o.byMonth, 1);
        day = first.addDays(first.daysInMonth() - 1);
        day = day.addDays(-((day.dayOfWeek() - o.byWeekday + 7) % 7) + 7 * (o.byWeekdayOrdinal + 1));
    } else {
        day = QDate(year, o.byMonth, o.onset.date().day());
    }
    if (!day.isValid() || day.month() != o.byMonth || year < o.onset.date().year() ||
        (o.until && day > *o.until))
        return std::nullopt;
    return wallClock(day, o.onset.time());
}

// The UTC offset in force at local wall time `local`: that of the observance
// with the latest onset at or before it.
int offsetAt(const QList<Observance> &observances, const QDateTime &localWall)
{
    const QDateTime local = wallClock(localWall.date(), localWall.time());
    std::optional<QDateTime> best;
    int offset = observances.first().offsetFromSeconds;
    std::optional<QDateTime> earliest;
    for (const Observance &o : observances) {
        for (int year : {local.date().year(), local.date().year() - 1}) {
            const std::optional<QDateTime> onset = onsetIn(o, year);
            if (!onset || *onset > local)
                continue;
            if (!best || *onset > *best) {
                best = onset;
                offset = o.offsetToSeconds;
            }
            break;
        }
        const QDateTime first = wallClock(o.onset.date(), o.onset.time());
        if (!earliest || first < *earliest) {
            earliest = first;
            if (!best)
                offset = o.offsetFromSeconds;
        }
    }
    return offset;
}

// A TZID as an IANA zone: the name itself, the end of a path some programs
// put in front ("/mozilla.org/20050126_1/Europe/Berlin"), or a Windows name.
QTimeZone knownZone(const QString &tzid)
{
    const QByteArray name = tzid.toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(name))
        return QTimeZone(name);
    const QStringList parts = tzid.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype from = 0; from < parts.size(); ++from) {
        const QByteArray tail = parts.mid(from).join(u'/').toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(tail))
            return QTimeZone(tail);
    }
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    return {};
}

} // namespace

std::optional<int> parseUtcOffset(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([+-])(\\d{2})(\\d{2})(\\d{2})?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int seconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60 + m.captured(4).toInt();
    return m.captured(1) == u"-" ? -seconds : seconds;
}

std::optional<qint64> parseDuration(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^([+-])?P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const QString trimmed = text.trimmed().toUpper();
    const QRegularExpressionMatch m = form.match(trimmed);
    if (!m.hasMatch() || trimmed == u"P" || trimmed.endsWith(u'T'))
        return std::nullopt;
    const qint64 seconds = m.captured(2).toLongLong() * 7 * 86400 + m.captured(3).toLongLong() * 86400 +
                           m.captured(4).toLongLong() * 3600 + m.captured(5).toLongLong() * 60 +
                           m.captured(6).toLongLong();
    return m.captured(1) == u"-" ? -seconds : seconds;
}

std::optional<Moment> parseMoment(const QString &value, const QString &tzid, const ZoneTable &zones)
{
    const QString text = value.trimmed();
    if (text.size() == 8) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!date.isValid())
            return std::nullopt;
        return Moment{QDateTime(date, QTime(0, 0)), true};
    }
    const bool utc = text.endsWith(u'Z') || text.endsWith(u'z');
    const QDateTime wall =
        QDateTime::fromString(utc ? text.chopped(1) : text, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!wall.isValid())
        return std::nullopt;
    if (utc)
        return Moment{QDateTime(wall.date(), wall.time(), QTimeZone::utc()).toLocalTime(), false};
    if (tzid.isEmpty())
        return Moment{wall, false};
    // A zone the system knows has its whole history; the file's VTIMEZONE
    // serves names the system does not know.
    if (const QTimeZone zone = knownZone(tzid); zone.isValid())
        return Moment{QDateTime(wall.date(), wall.time(), zone).toLocalTime(), false};
    if (const auto own = zones.constFind(tzid); own != zones.cend() && !own->isEmpty()) {
        const QTimeZone offset(offsetAt(*own, wall));
        return Moment{QDateTime(wall.date(), wall.time(), offset).toLocalTime(), false};
    }
    return Moment{wall, false}; // an unknown zone: read as local time
}

} // namespace Calendars::Ics

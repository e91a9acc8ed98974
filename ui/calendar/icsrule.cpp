#include "calendar/icsrule.h"

#include "calendar/repetitions.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace Calendars::Ics {

namespace {

// Enough for a daily rule of a hundred years; COUNTs beyond end there.
constexpr int kMaxSteps = 40000;

// The day of the count-th occurrence of a plain rule; days a month or year
// lacks (the 31st, February 29) are skipped, as RRULE and the calendar do.
QDate lastOfPlainRule(const QDate &start, Recurrence recurrence, int interval, qint64 count)
{
    QDate last = start;
    qint64 found = 1;
    for (qint64 n = 1; found < count && n < kMaxSteps; ++n) {
        if (const QDate day = occurrenceDay(start, recurrence, n * interval); day.isValid()) {
            last = day;
            ++found;
        }
    }
    return last;
}

// The day of the count-th occurrence of a DAILY or WEEKLY rule limited to
// some week days (the start itself is the first occurrence).
QDate lastOfDayRule(const QDate &start, bool weekly, int interval, const QSet<int> &days, qint64 count)
{
    const QDate weekOfStart = start.addDays(1 - start.dayOfWeek());
    QDate day = start;
    qint64 found = 1;
    for (int i = 0; found < count && i < kMaxSteps; ++i) {
        day = day.addDays(1);
        const qint64 unit = weekly ? weekOfStart.daysTo(day) / 7 : start.daysTo(day);
        if (unit % interval == 0 && days.contains(day.dayOfWeek()))
            ++found;
    }
    return day;
}

} // namespace

int weekdayNumber(QStringView code)
{
    static const QStringList codes{QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                                   QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA"),
                                   QStringLiteral("SU")};
    return int(codes.indexOf(code.right(2).toString())) + 1;
}

RepeatRule readRule(const QString &rule, const QDateTime &start)
{
    QHash<QString, QString> parts;
    for (const QString &part : rule.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            parts.insert(part.left(eq).trimmed().toUpper(), part.mid(eq + 1).trimmed().toUpper());
    }
    RepeatRule result;
    const QString frequency = parts.value(QStringLiteral("FREQ"));
    result.recurrence = recurrenceFromKey(frequency.toLower());
    if (result.recurrence == Recurrence::None) {
        // HOURLY and finer, or no FREQ: shown once.
        result.simplified = true;
        return result;
    }
    const int interval = qMax(1, parts.value(QStringLiteral("INTERVAL"), QStringLiteral("1")).toInt());
    result.simplified = interval > 1;

    QSet<int> days;
    bool ordinalDays = false; // "2TU", "-1FR"
    for (const QString &code : parts.value(QStringLiteral("BYDAY")).split(u',', Qt::SkipEmptyParts)) {
        if (const int day = weekdayNumber(code); day > 0)
            days.insert(day);
        ordinalDays = ordinalDays || code.size() > 2;
    }
    const QDate first = start.date();
    if (!days.isEmpty()) {
        const bool onlyTheStartDay = days == QSet<int>{first.dayOfWeek()} && !ordinalDays;
        if (result.recurrence == Recurrence::Weekly && days.size() > 1 && !ordinalDays) {
            // Several days a week: every day is the nearest the calendar has.
            result.recurrence = Recurrence::Daily;
            result.simplified = true;
        } else if (!(result.recurrence == Recurrence::Weekly && onlyTheStartDay)) {
            result.simplified = true;
        }
    }
    if (const QString months = parts.value(QStringLiteral("BYMONTH")); !months.isEmpty()) {
        const bool startMonth = months == QString::number(first.month());
        if (!(result.recurrence == Recurrence::Yearly && startMonth))
            result.simplified = true;
    }
    if (const QString monthDays = parts.value(QStringLiteral("BYMONTHDAY")); !monthDays.isEmpty()) {
        const bool startDay = monthDays == QString::number(first.day());
        if (!(startDay &&
              (result.recurrence == Recurrence::Monthly || result.recurrence == Recurrence::Yearly)))
            result.simplified = true;
    }
    for (const char *key : {"BYSETPOS", "BYYEARDAY", "BYWEEKNO", "BYHOUR", "BYMINUTE", "BYSECOND"}) {
        if (parts.contains(QLatin1String(key)))
            result.simplified = true;
    }

    if (const QString until = parts.value(QStringLiteral("UNTIL")); !until.isEmpty()) {
        // The date as written: an export writes the last day as that day's
        // end in UTC, other programs the last start.
        if (const QDate day = QDate::fromString(until.left(8), QStringLiteral("yyyyMMdd")); day.isValid())
            result.lastDay = day;
    } else if (const QString countText = parts.value(QStringLiteral("COUNT")); !countText.isEmpty()) {
        const qint64 count = qMax<qint64>(1, countText.toLongLong());
        const QString original = frequency;
        if (!days.isEmpty() && !ordinalDays && (original == u"WEEKLY" || original == u"DAILY"))
            result.lastDay = lastOfDayRule(first, original == u"WEEKLY", interval, days, count);
        else
            result.lastDay = lastOfPlainRule(first, recurrenceFromKey(original.toLower()), interval, count);
        if (count == 1) {
            // One occurrence is no repetition.
            result.recurrence = Recurrence::None;
            result.lastDay.reset();
        }
    }
    return result;
}

} // namespace Calendars::Ics

#include "calendar/calendardates.h"

#include <QLocale>
#include <QTimeZone>

namespace Calendars {

namespace {

const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString modeLabel(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Month:
        return QStringLiteral("Month");
    case ViewMode::Week:
        return QStringLiteral("Week");
    case ViewMode::Day:
        return QStringLiteral("Day");
    }
    return QString();
}

QDate windowFirstDay(const QDate &current)
{
    const QDate first(current.year(), current.month(), 1);
    return first.addMonths(-1);
}

QDate windowLastDay(const QDate &current)
{
    const QDate afterNext = QDate(current.year(), current.month(), 1).addMonths(2);
    return afterNext.addDays(-1);
}

EventWindow loadWindow(const QDate &current)
{
    const QDateTime from(windowFirstDay(current), QTime(0, 0));
    const QDateTime to(windowLastDay(current), QTime(23, 59, 59, 999));
    return EventWindow{isoUtc(from), isoUtc(to)};
}

QDate weekStart(const QDate &date)
{
    return date.addDays(1 - date.dayOfWeek());
}

QDate monthGridFirst(const QDate &date)
{
    return weekStart(QDate(date.year(), date.month(), 1));
}

int monthGridWeeks(const QDate &date)
{
    const QDate last(date.year(), date.month(), date.daysInMonth());
    const QDate lastSunday = last.addDays(7 - last.dayOfWeek());
    return int((monthGridFirst(date).daysTo(lastSunday) + 1) / 7);
}

QDate stepped(const QDate &date, ViewMode mode, int direction)
{
    switch (mode) {
    case ViewMode::Month:
        return date.addMonths(direction);
    case ViewMode::Week:
        return date.addDays(7 * direction);
    case ViewMode::Day:
        return date.addDays(direction);
    }
    return date;
}

QString periodTitle(const QDate &date, ViewMode mode)
{
    switch (mode) {
    case ViewMode::Month:
        return Texts::monthYear(date);
    case ViewMode::Week: {
        const QDate monday = weekStart(date);
        return usEnglish().toString(monday, QStringLiteral("MMM d")) + QStringLiteral(" – ") +
               usEnglish().toString(monday.addDays(6), QStringLiteral("MMM d, yyyy"));
    }
    case ViewMode::Day:
        return Texts::longDate(date);
    }
    return QString();
}

namespace Texts {

QString monthYear(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("MMMM yyyy"));
}

QString dayNumber(const QDate &date)
{
    return date.day() == 1 ? usEnglish().toString(date, QStringLiteral("d. MMM"))
                           : QString::number(date.day());
}

QString menuHeading(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("dddd, MMM d"));
}

QString shortWeekday(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("ddd"));
}

QString longDate(const QDate &date)
{
    return usEnglish().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

QString time(const QTime &time)
{
    return usEnglish().toString(time, QStringLiteral("HH:mm"));
}

QString popupStart(const QDateTime &start)
{
    return usEnglish().toString(start, QStringLiteral("ddd, MMM d")) + QStringLiteral(" • ") +
           time(start.time());
}

} // namespace Texts

} // namespace Calendars

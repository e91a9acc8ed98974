#include "time/timerange.h"

#include <QLocale>

namespace Time {

namespace {

const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

DayRange daysOf(RangeMode mode, const QDate &selected)
{
    switch (mode) {
    case RangeMode::Today:
        return {selected, selected};
    case RangeMode::Week: {
        const QDate monday = selected.addDays(1 - selected.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case RangeMode::Month: {
        const QDate first(selected.year(), selected.month(), 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    }
    return {selected, selected};
}

StartRange instantsOf(const DayRange &days)
{
    return StartRange{days.first.startOfDay(), days.last.endOfDay()};
}

QString rangeLabel(RangeMode mode, const QDate &selected)
{
    const DayRange days = daysOf(mode, selected);
    switch (mode) {
    case RangeMode::Today:
        return usEnglish().toString(selected, QStringLiteral("dddd, MMM d"));
    case RangeMode::Week:
        return usEnglish().toString(days.first, QStringLiteral("MMM d")) + QStringLiteral(" - ") +
               usEnglish().toString(days.last, QStringLiteral("MMM d, yyyy"));
    case RangeMode::Month:
        return usEnglish().toString(selected, QStringLiteral("MMMM yyyy"));
    }
    return {};
}

QDate stepped(RangeMode mode, const QDate &selected, int direction)
{
    switch (mode) {
    case RangeMode::Today:
        return selected.addDays(direction);
    case RangeMode::Week:
        return selected.addDays(7 * direction);
    case RangeMode::Month:
        return selected.addMonths(direction);
    }
    return selected;
}

} // namespace Time

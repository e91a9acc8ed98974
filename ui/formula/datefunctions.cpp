#include "formula/functionsupport.h"

#include "formula/numbertext.h"

#include <QDate>
#include <QDateTime>

namespace Formula {

namespace {

// Serial 61 is 1900-03-01; from there on a serial counts days from 1899-12-30.
const qint64 epochFromMarch1900 = QDate(1899, 12, 30).toJulianDay();
const qint64 epochBeforeMarch1900 = QDate(1899, 12, 31).toJulianDay();
const qint64 march1900 = QDate(1900, 3, 1).toJulianDay();

std::optional<double> serialOf(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 jd = date.toJulianDay();
    const qint64 serial = jd >= march1900 ? jd - epochFromMarch1900 : jd - epochBeforeMarch1900;
    if (serial < 1 || date.year() > 9999)
        return std::nullopt;
    return double(serial);
}

QDate dateOf(double serial)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (!dateOfSerial(serial, &year, &month, &day) || day == 0 || (month == 2 && day == 29 && year == 1900))
        return QDate();
    return QDate(year, month, day);
}

// A date argument: a serial number, or a text holding an ISO date (2016-03-09) or a number.
std::optional<double> serialArg(const Args &args, int i)
{
    const Value value = args.value(i);
    if (value.isText()) {
        const QString text = value.textValue().trimmed();
        for (const char *format :
             {"yyyy-MM-dd", "yyyy/MM/dd", "d.M.yyyy", "M/d/yyyy", "d MMM yyyy", "MMMM d, yyyy"}) {
            const QDate date = QDate::fromString(text, QLatin1StringView(format));
            if (date.isValid())
                return serialOf(date);
        }
    }
    const auto number = toNumber(value);
    if (!number || *number < 0 || *number >= 2958466)
        return std::nullopt;
    return number;
}

Value date(const Args &args)
{
    const auto y = args.number(0);
    const auto m = args.number(1);
    const auto d = args.number(2);
    if (!y || !m || !d)
        return Value::error();
    int year = int(std::trunc(*y));
    if (year >= 0 && year < 1900)
        year += 1900;
    if (year < 1900 || year > 9999)
        return Value::error();
    const QDate date =
        QDate(year, 1, 1).addMonths(int(std::trunc(*m)) - 1).addDays(qint64(std::trunc(*d)) - 1);
    const auto serial = serialOf(date);
    return serial ? Value::number(*serial) : Value::error();
}

Value time(const Args &args)
{
    const auto h = args.number(0);
    const auto m = args.number(1);
    const auto s = args.number(2);
    if (!h || !m || !s)
        return Value::error();
    const double seconds = std::trunc(*h) * 3600 + std::trunc(*m) * 60 + std::trunc(*s);
    if (seconds < 0)
        return Value::error();
    return Value::number(std::fmod(seconds, 86400) / 86400);
}

Value today(const Args &)
{
    return numberResult(serialOf(QDate::currentDate()).value_or(0));
}

Value now(const Args &)
{
    const QDateTime now = QDateTime::currentDateTime();
    const double day = serialOf(now.date()).value_or(0);
    return Value::number(day + double(now.time().msecsSinceStartOfDay()) / 86400000.0);
}

enum class Part : quint8 { Year, Month, Day };

template <Part P> Value datePart(const Args &args)
{
    const auto serial = serialArg(args, 0);
    int year = 0;
    int month = 0;
    int day = 0;
    if (!serial || !dateOfSerial(*serial, &year, &month, &day))
        return Value::error();
    return Value::number(P == Part::Year ? year : (P == Part::Month ? month : day));
}

template <int Divisor, int Modulo> Value timePart(const Args &args)
{
    const auto serial = serialArg(args, 0);
    if (!serial)
        return Value::error();
    const long seconds = std::lround((*serial - std::floor(*serial)) * 86400);
    return Value::number(double((seconds / Divisor) % Modulo));
}

// WEEKDAY(date, type): type 1 counts Sunday as 1, 2 Monday as 1, 3 Monday as 0.
Value weekday(const Args &args)
{
    const auto serial = serialArg(args, 0);
    const auto type = args.numberOr(1, 1);
    if (!serial || !type)
        return Value::error();
    const int sundayBased = int(std::fmod(std::floor(*serial) + 6, 7)); // 0 = Sunday; serial 1 was a Sunday
    switch (int(*type)) {
    case 1:
    case 17:
        return Value::number(sundayBased + 1);
    case 2:
    case 11:
        return Value::number((sundayBased + 6) % 7 + 1);
    case 3:
        return Value::number((sundayBased + 6) % 7);
    default:
        return Value::error();
    }
}

template <bool EndOfMonth> Value monthsLater(const Args &args)
{
    const auto serial = serialArg(args, 0);
    const auto months = args.number(1);
    if (!serial || !months)
        return Value::error();
    QDate start = dateOf(*serial);
    if (!start.isValid())
        return Value::error();
    QDate moved = start.addMonths(int(std::trunc(*months)));
    if (EndOfMonth)
        moved = QDate(moved.year(), moved.month(), moved.daysInMonth());
    const auto result = serialOf(moved);
    return result ? Value::number(*result) : Value::error();
}

Value days(const Args &args)
{
    const auto end = serialArg(args, 0);
    const auto start = serialArg(args, 1);
    if (!end || !start)
        return Value::error();
    return Value::number(std::floor(*end) - std::floor(*start));
}

// DATEDIF(start, end, unit): whole years "Y", months "M" or days "D" between two dates.
Value dateDif(const Args &args)
{
    const auto startSerial = serialArg(args, 0);
    const auto endSerial = serialArg(args, 1);
    const auto unit = args.text(2);
    if (!startSerial || !endSerial || !unit || *endSerial < *startSerial)
        return Value::error();
    const QDate start = dateOf(*startSerial);
    const QDate end = dateOf(*endSerial);
    if (!start.isValid() || !end.isValid())
        return Value::error();
    int months = (end.year() - start.year()) * 12 + end.month() - start.month();
    if (end.day() < start.day())
        --months;
    const QString u = unit->toUpper();
    if (u == QLatin1StringView("D"))
        return Value::number(std::floor(*endSerial) - std::floor(*startSerial));
    if (u == QLatin1StringView("M"))
        return Value::number(months);
    if (u == QLatin1StringView("Y"))
        return Value::number(months / 12);
    return Value::error();
}

Value dateValue(const Args &args)
{
    const Value value = args.value(0);
    if (!value.isText())
        return Value::error();
    const auto serial = serialArg(args, 0);
    return serial ? Value::number(std::floor(*serial)) : Value::error();
}

const FunctionDef functions[] = {
    {"DATE", 3, 3, date},
    {"TIME", 3, 3, time},
    {"TODAY", 0, 0, today},
    {"NOW", 0, 0, now},
    {"YEAR", 1, 1, datePart<Part::Year>},
    {"MONTH", 1, 1, datePart<Part::Month>},
    {"DAY", 1, 1, datePart<Part::Day>},
    {"HOUR", 1, 1, timePart<3600, 24>},
    {"MINUTE", 1, 1, timePart<60, 60>},
    {"SECOND", 1, 1, timePart<1, 60>},
    {"WEEKDAY", 1, 2, weekday},
    {"EDATE", 2, 2, monthsLater<false>},
    {"EOMONTH", 2, 2, monthsLater<true>},
    {"DAYS", 2, 2, days},
    {"DATEDIF", 3, 3, dateDif},
    {"DATEVALUE", 1, 1, dateValue},
};

} // namespace

std::span<const FunctionDef> dateFunctions()
{
    return functions;
}

std::optional<double> serialOfDate(int year, int month, int day)
{
    return serialOf(QDate(year, month, day));
}

bool dateOfSerial(double serial, int *year, int *month, int *day)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return false;
    const qint64 whole = qint64(std::floor(serial));
    if (whole == 0 || whole == 60) {
        // Day 0 shows as 1900-01-00, day 60 as the 29 February 1900 other spreadsheets count.
        *year = 1900;
        *month = whole == 0 ? 1 : 2;
        *day = whole == 0 ? 0 : 29;
        return true;
    }
    const QDate date =
        QDate::fromJulianDay(whole < 60 ? epochBeforeMarch1900 + whole : epochFromMarch1900 + whole);
    *year = date.year();
    *month = date.month();
    *day = date.day();
    return true;
}

} // namespace Formula

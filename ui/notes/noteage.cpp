#include "notes/noteage.h"

#include <QLocale>

namespace Notes {

namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

qint64 ageMs(const QDateTime &updatedAt, const QDateTime &now)
{
    return qMax<qint64>(0, updatedAt.msecsTo(now));
}

} // namespace

QString ageGroup(const QDateTime &updatedAt, const QDateTime &now)
{
    const qint64 days = ageMs(updatedAt, now) / kDayMs;
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days < 7)
        return QStringLiteral("Last 7 Days");
    if (days < 30)
        return QStringLiteral("Last 30 Days");
    return usEnglish().toString(updatedAt.toLocalTime().date(), QStringLiteral("MMMM yyyy"));
}

QString relativeAge(const QDateTime &updatedAt, const QDateTime &now)
{
    const qint64 age = ageMs(updatedAt, now);
    if (age < kMinuteMs)
        return QStringLiteral("Just now");
    if (age < kHourMs)
        return QString::number(age / kMinuteMs) + QStringLiteral("m ago");
    if (age < kDayMs)
        return QString::number(age / kHourMs) + QStringLiteral("h ago");
    const qint64 days = age / kDayMs;
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days < 7)
        return QString::number(days) + QStringLiteral("d ago");
    return usEnglish().toString(updatedAt.toLocalTime().date(), QStringLiteral("MMM d"));
}

QString autosavedAt(const QDateTime &updatedAt)
{
    return QStringLiteral("Autosaved at ") +
           usEnglish().toString(updatedAt.toLocalTime().time(), QStringLiteral("hh:mm AP"));
}

} // namespace Notes

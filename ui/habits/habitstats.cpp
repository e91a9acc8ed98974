#include "habits/habitstats.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace Habits {

namespace {

// How far back the current streak looks, in days (today included).
constexpr int kStreakLookbackDays = 365;

} // namespace

int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

QList<QDate> rangeDays(HabitRange range, const QDate &today)
{
    QList<QDate> days;
    if (range == HabitRange::ThisWeek) {
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        for (int offset = 0; offset < 7; ++offset)
            days.append(monday.addDays(offset));
        return days;
    }
    const int count = int(range);
    for (int back = count - 1; back >= 0; --back)
        days.append(today.addDays(-back));
    return days;
}

int currentStreak(const QList<QDate> &completions, const QDate &today)
{
    const QSet<QDate> done(completions.begin(), completions.end());
    int streak = 0;
    for (int back = 0; back < kStreakLookbackDays; ++back) {
        if (done.contains(today.addDays(-back)))
            ++streak;
        else if (back > 0)
            break;
    }
    return streak;
}

int bestStreak(QList<QDate> completions)
{
    if (completions.isEmpty())
        return 0;
    std::sort(completions.begin(), completions.end());
    int best = 1;
    int run = 1;
    for (qsizetype i = 1; i < completions.size(); ++i) {
        run = completions[i - 1].daysTo(completions[i]) == 1 ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

int completionRate(int completedDays, const QDate &from, const QDate &to)
{
    const qint64 days = from.daysTo(to) + 1;
    if (days <= 0)
        return 0;
    return roundHalfUp(double(completedDays) / double(days) * 100.0);
}

HabitStats statsFor(const Habit &habit, QList<QDate> completions, const QDate &from, const QDate &to,
                    const QDate &today)
{
    HabitStats stats;
    stats.habit = habit;
    stats.completionCount = int(completions.size());
    stats.currentStreak = currentStreak(completions, today);
    stats.bestStreak = bestStreak(completions);
    stats.completionRate = completionRate(stats.completionCount, from, to);
    stats.completions = std::move(completions);
    return stats;
}

bool isDueOn(const QString &frequency, const QDate &day)
{
    if (frequency == QLatin1String("daily"))
        return true;
    if (frequency == QLatin1String("weekly"))
        return day.dayOfWeek() == Qt::Monday;
    if (frequency == QLatin1String("monthly"))
        return day.day() == 1;
    return false;
}

} // namespace Habits

#include "habits/habitsummary.h"

#include <algorithm>
#include <cmath>

namespace Habits {

namespace {

const QColor kGreen(QStringLiteral("#22c55e"));
const QColor kAmber(QStringLiteral("#f59e0b"));
const QColor kGrey(QStringLiteral("#64748b"));

} // namespace

FrequencyStyle frequencyStyle(const QString &frequency)
{
    if (frequency == QLatin1String("daily"))
        return {QStringLiteral("Daily"), QColor(QStringLiteral("#3b82f6"))};
    if (frequency == QLatin1String("weekly"))
        return {QStringLiteral("Weekly"), QColor(QStringLiteral("#8b5cf6"))};
    if (frequency == QLatin1String("monthly"))
        return {QStringLiteral("Monthly"), kAmber};
    return {frequency, kGrey};
}

HabitSummary summarize(const QList<HabitStats> &habits, const QDate &today)
{
    HabitSummary summary;
    summary.total = int(habits.size());
    int rateSum = 0;
    for (const HabitStats &habit : habits) {
        if (habit.completions.contains(today))
            ++summary.doneToday;
        summary.bestStreak = std::max(summary.bestStreak, habit.bestStreak);
        rateSum += habit.completionRate;
    }
    summary.averageRate = habits.isEmpty() ? 0 : roundHalfUp(double(rateSum) / double(habits.size()));
    return summary;
}

std::array<int, 7> weeklyOverview(const QList<HabitStats> &habits, HabitRange range)
{
    std::array<int, 7> counts{};
    for (const HabitStats &habit : habits) {
        for (const QDate &day : habit.completions) {
            if (day.isValid())
                ++counts[size_t(day.dayOfWeek() - 1)];
        }
    }
    const int weeks = range == HabitRange::ThisWeek ? 1 : (int(range) + 6) / 7;
    const int possible = weeks * int(habits.size());
    std::array<int, 7> percents{};
    for (size_t day = 0; day < counts.size(); ++day)
        percents[day] = possible > 0 ? roundHalfUp(double(counts[day]) / double(possible) * 100.0) : 0;
    return percents;
}

int overviewBarHeight(int percent, int largestPercent)
{
    // 80 px for the fullest weekday; never below 4 px so empty days still show.
    const double scaled = double(percent) / double(std::max(largestPercent, 1)) * 80.0;
    return std::max(4, int(scaled));
}

QColor overviewBarColor(int percent, bool isToday)
{
    if (isToday)
        return QColor(QStringLiteral("#3b82f6"));
    if (percent >= 80)
        return kGreen;
    if (percent >= 50)
        return QColor(QStringLiteral("#eab308"));
    return QColor(QStringLiteral("#334155"));
}

QList<HabitStats> activeStreaks(const QList<HabitStats> &habits)
{
    QList<HabitStats> running;
    for (const HabitStats &habit : habits) {
        if (habit.currentStreak > 0)
            running.append(habit);
    }
    std::stable_sort(running.begin(), running.end(), [](const HabitStats &a, const HabitStats &b) {
        return a.currentStreak > b.currentStreak;
    });
    return running.mid(0, 5);
}

QList<Achievement> achievements(const QList<HabitStats> &habits)
{
    bool anyCompletion = false;
    int longest = 0;
    bool everyStreakAWeek = !habits.isEmpty();
    int completions = 0;
    for (const HabitStats &habit : habits) {
        anyCompletion = anyCompletion || habit.completionCount > 0;
        longest = std::max({longest, habit.currentStreak, habit.bestStreak});
        everyStreakAWeek = everyStreakAWeek && habit.currentStreak >= 7;
        completions += habit.completionCount;
    }
    return {
        {QStringLiteral("🌱"), QStringLiteral("First Step"), QStringLiteral("Complete your first habit"),
         anyCompletion},
        {QStringLiteral("🔥"), QStringLiteral("7-Day Streak"), QStringLiteral("Maintain a 7-day streak"),
         longest >= 7},
        {QStringLiteral("⚡"), QStringLiteral("30-Day Streak"), QStringLiteral("Maintain a 30-day streak"),
         longest >= 30},
        {QStringLiteral("⭐"), QStringLiteral("Perfect Week"),
         QStringLiteral("Complete all habits for 7 days"), everyStreakAWeek},
        {QStringLiteral("🏆"), QStringLiteral("Habit Master"), QStringLiteral("Track 5+ habits"),
         habits.size() >= 5},
        {QStringLiteral("💯"), QStringLiteral("Century"), QStringLiteral("100 total completions"),
         completions >= 100},
    };
}

QColor streakColor(int currentStreak)
{
    return currentStreak > 0 ? QColor(QStringLiteral("#f97316")) : QColor(QStringLiteral("#475569"));
}

QColor rateColor(int completionRate)
{
    if (completionRate >= 80)
        return kGreen;
    if (completionRate >= 50)
        return kAmber;
    return kGrey;
}

int dateSquareSize(qsizetype dayCount)
{
    if (dayCount <= 7)
        return 12;
    if (dayCount <= 30)
        return 10;
    return 8;
}

} // namespace Habits

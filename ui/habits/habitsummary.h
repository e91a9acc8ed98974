#pragma once

#include "habits/habitstats.h"
#include "habits/records.h"

#include <QColor>
#include <QList>
#include <QString>
#include <array>

namespace Habits {

// Label and colour of a frequency; an unknown one shows itself in grey.
struct FrequencyStyle
{
    QString label;
    QColor color;
};
FrequencyStyle frequencyStyle(const QString &frequency);

// The four figures above the habit cards.
struct HabitSummary
{
    int total = 0;
    int doneToday = 0;
    int bestStreak = 0;
    int averageRate = 0; // percent
};
HabitSummary summarize(const QList<HabitStats> &habits, const QDate &today);

// Per weekday, Monday first: the share of possible completions in the
// range that were made on that weekday, in percent.
std::array<int, 7> weeklyOverview(const QList<HabitStats> &habits, HabitRange range);
// Bar height in pixels for a weekday's percent, scaled to the largest one.
int overviewBarHeight(int percent, int largestPercent);
// The bar's colour: blue for today's weekday, else by how full it is.
QColor overviewBarColor(int percent, bool isToday);

// Habits with a running streak, longest first, at most five.
QList<HabitStats> activeStreaks(const QList<HabitStats> &habits);

struct Achievement
{
    QString mark;
    QString label;
    QString text;
    bool achieved = false;
};
// The six milestones, in their fixed order.
QList<Achievement> achievements(const QList<HabitStats> &habits);

// Colours of a card's figures.
QColor streakColor(int currentStreak);
QColor rateColor(int completionRate);
// Side of a date square in pixels for a range of `dayCount` days.
int dateSquareSize(qsizetype dayCount);

} // namespace Habits

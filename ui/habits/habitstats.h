#pragma once

#include "habits/records.h"

#include <QDate>
#include <QList>

namespace Habits {

// The ranges of the habit view: the current week (0) or the last N days.
enum class HabitRange { ThisWeek = 0, Days7 = 7, Days30 = 30, Days90 = 90 };

// The days a range shows, oldest first: Monday to Sunday of today's week for
// ThisWeek (later days of the week included), else the N days up to today.
QList<QDate> rangeDays(HabitRange range, const QDate &today);

// Days in a row ending today or yesterday: a day not yet ticked today does
// not break the run. Only `completions` are seen, at most 365 days back.
int currentStreak(const QList<QDate> &completions, const QDate &today);

// The longest run of consecutive days among `completions` (any order); 0 when none.
int bestStreak(QList<QDate> completions);

// Completed days over the days from `from` to `to` inclusive, as a rounded
// percent; 0 when the range is empty.
int completionRate(int completedDays, const QDate &from, const QDate &to);

// The stats of one habit from its completions inside [from, to].
HabitStats statsFor(const Habit &habit, QList<QDate> completions, const QDate &from, const QDate &to,
                    const QDate &today);

// Whether a habit of this frequency is due on `day`: daily always, weekly on
// Mondays, monthly on the 1st; other frequencies never.
bool isDueOn(const QString &frequency, const QDate &day);

// Nearest integer, halves towards positive infinity (12.5 -> 13).
int roundHalfUp(double value);

} // namespace Habits

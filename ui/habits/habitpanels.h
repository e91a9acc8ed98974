#pragma once

#include "habits/habitsummary.h"

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace Habits {

class OverviewBars;

// "Weekly Overview": one bar per weekday, Monday first, today's in blue.
class WeeklyOverviewPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit WeeklyOverviewPanel(QWidget *parent = nullptr);
    void setOverview(const std::array<int, 7> &percents, int todayWeekday);
    const std::array<int, 7> &percents() const;

private:
    OverviewBars *m_bars;
};

// "Active Streaks": the longest running streaks, up to five.
class ActiveStreaksPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit ActiveStreaksPanel(QWidget *parent = nullptr);
    // Hides itself when no habit has a running streak.
    void setHabits(const QList<HabitStats> &habits);
    QStringList rowTexts() const;

private:
    QVBoxLayout *m_rows;
};

// "Milestones": the six achievements, achieved ones highlighted.
class MilestonesPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit MilestonesPanel(QWidget *parent = nullptr);
    void setAchievements(const QList<Achievement> &achievements);
    // The labels of the achieved milestones.
    QStringList achieved() const;

private:
    QList<QFrame *> m_rows;
    QList<Achievement> m_achievements;
};

} // namespace Habits

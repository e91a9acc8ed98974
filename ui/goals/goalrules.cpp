#include "goals/goalrules.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace Goals {

namespace {

int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

const QColor kGreen(QStringLiteral("#22c55e"));

} // namespace

const QList<Category> &categories()
{
    static const QList<Category> list = {
        {QStringLiteral("financial"), QStringLiteral("Financial"), QStringLiteral("💰"),
         QColor(QStringLiteral("#22c55e"))},
        {QStringLiteral("business"), QStringLiteral("Business"), QStringLiteral("📈"),
         QColor(QStringLiteral("#3b82f6"))},
        {QStringLiteral("health"), QStringLiteral("Health"), QStringLiteral("❤️"),
         QColor(QStringLiteral("#ef4444"))},
        {QStringLiteral("personal"), QStringLiteral("Personal"), QStringLiteral("🎯"),
         QColor(QStringLiteral("#8b5cf6"))},
        {QStringLiteral("learning"), QStringLiteral("Learning"), QStringLiteral("📚"),
         QColor(QStringLiteral("#f59e0b"))},
        {QStringLiteral("career"), QStringLiteral("Career"), QStringLiteral("💼"),
         QColor(QStringLiteral("#06b6d4"))},
    };
    return list;
}

Category categoryFor(const QString &value)
{
    for (const Category &category : categories()) {
        if (category.value == value)
            return category;
    }
    return {value, value, QStringLiteral("🎯"), QColor(QStringLiteral("#2563eb"))};
}

const QList<Choice> &timeframes()
{
    static const QList<Choice> list = {
        {QStringLiteral("daily"), QStringLiteral("Daily"), QColor()},
        {QStringLiteral("weekly"), QStringLiteral("Weekly"), QColor()},
        {QStringLiteral("monthly"), QStringLiteral("Monthly"), QColor()},
        {QStringLiteral("quarterly"), QStringLiteral("Quarterly"), QColor()},
        {QStringLiteral("yearly"), QStringLiteral("Yearly"), QColor()},
    };
    return list;
}

QString timeframeLabel(const QString &value)
{
    for (const Choice &timeframe : timeframes()) {
        if (timeframe.value == value)
            return timeframe.label;
    }
    return value;
}

const QList<Choice> &priorities()
{
    static const QList<Choice> list = {
        {QStringLiteral("high"), QStringLiteral("High"), QColor(QStringLiteral("#ef4444"))},
        {QStringLiteral("medium"), QStringLiteral("Medium"), QColor(QStringLiteral("#f59e0b"))},
        {QStringLiteral("low"), QStringLiteral("Low"), kGreen},
    };
    return list;
}

Choice priorityFor(const QString &value)
{
    for (const Choice &priority : priorities()) {
        if (priority.value == value)
            return priority;
    }
    return {value, value, QColor(QStringLiteral("#64748b"))};
}

int goalProgress(const Goal &goal)
{
    if (goal.goalType == GoalType::Milestone) {
        if (goal.milestoneCount <= 0)
            return 0;
        return roundHalfUp(double(goal.milestoneCompleted) / double(goal.milestoneCount) * 100.0);
    }
    if (goal.targetValue <= 0)
        return 0;
    return roundHalfUp(goal.currentValue / goal.targetValue * 100.0);
}

QDateTime utcMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}

double expectedPercent(const QDateTime &begin, const QDate &end, const QDateTime &now)
{
    const qint64 span = begin.msecsTo(utcMidnight(end));
    if (span <= 0)
        return 0;
    return double(begin.msecsTo(now)) / double(span) * 100.0;
}

HealthBadge goalHealth(const Goal &goal, const QDateTime &now)
{
    if (goal.isCompleted())
        return {Health::Completed, QStringLiteral("Completed"), kGreen, QColor(34, 197, 94, 26)};
    if (goal.endDate.isValid() && utcMidnight(goal.endDate) < now)
        return {Health::Overdue, QStringLiteral("Overdue"), QColor(QStringLiteral("#ef4444")),
                QColor(239, 68, 68, 26)};
    const QDateTime begin = goal.startDate.isValid() ? utcMidnight(goal.startDate) : goal.createdAt;
    if (goal.endDate.isValid() && begin.isValid()) {
        const double expected = expectedPercent(begin, goal.endDate, now);
        if (goalProgress(goal) < 0.7 * expected)
            return {Health::Behind, QStringLiteral("Behind"), QColor(QStringLiteral("#f97316")),
                    QColor(249, 115, 22, 26)};
    }
    return {Health::OnTrack, QStringLiteral("On Track"), kGreen, QColor(34, 197, 94, 26)};
}

bool countsAsOnTrack(const Goal &goal, const QDateTime &now)
{
    return goalHealth(goal, now).health == Health::OnTrack;
}

QList<QPointF> chartPoints(const QList<double> &values)
{
    QList<QPointF> points;
    if (values.isEmpty())
        return points;
    const double low = std::min(*std::min_element(values.begin(), values.end()), 0.0);
    const double high = std::max(*std::max_element(values.begin(), values.end()), 1.0);
    const double span = high - low == 0 ? 1 : high - low;
    const qsizetype n = values.size();
    for (qsizetype i = 0; i < n; ++i) {
        const double x = n == 1 ? 150 : 5 + double(i) / double(n - 1) * 290;
        const double y = 75 - (values[i] - low) / span * 65;
        points.append(QPointF(x, y));
    }
    return points;
}

QString valueText(double value)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace Goals

#pragma once

#include "goals/records.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>

namespace Goals {

struct Category
{
    QString value;
    QString label;
    QString mark;
    QColor color;
};
// The six categories in their fixed order.
const QList<Category> &categories();
// An unknown value shows itself with the default mark and colour.
Category categoryFor(const QString &value);

struct Choice
{
    QString value;
    QString label;
    QColor color; // invalid where a choice has no colour
};
const QList<Choice> &timeframes();
QString timeframeLabel(const QString &value);
const QList<Choice> &priorities();
Choice priorityFor(const QString &value);

// The share of a goal that is done, in percent, not capped: milestones done
// for milestone goals, current ÷ target for numeric ones (0 without
// milestones or without a positive target). Bars and texts cap it at 100.
int goalProgress(const Goal &goal);

// How far through its span a goal should be at `now`, in percent (not
// capped); 0 when the span is empty or reversed. Dates count as midnight UTC.
double expectedPercent(const QDateTime &begin, const QDate &end, const QDateTime &now);

enum class Health { Completed, Overdue, Behind, OnTrack };
struct HealthBadge
{
    Health health;
    QString label;
    QColor color;
    QColor background;
};
// The card's badge: completed; overdue once the end date has passed;
// behind when under 0.7 of the expected share, measured from the start date
// or else the creation time; else on track.
HealthBadge goalHealth(const Goal &goal, const QDateTime &now);

// Whether the statistics count an active goal as on track: exactly when its
// card says "On Track", so the Status Breakdown and the cards agree.
bool countsAsOnTrack(const Goal &goal, const QDateTime &now);

// Midnight UTC of a stored calendar date.
QDateTime utcMidnight(const QDate &date);

// The points of the "Progress Over Time" line in its 300 × 80 box, for
// values oldest first.
QList<QPointF> chartPoints(const QList<double> &values);

// A value as the goal texts show it: up to two decimals, no trailing zeros,
// thousands grouped ("50,000", "12.5").
QString valueText(double value);

} // namespace Goals

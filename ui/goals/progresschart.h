#pragma once

#include "goals/records.h"

#include <QColor>
#include <QWidget>

namespace Goals {

// "Progress Over Time": the newest 20 logged values in time order as a line
// in a 300 × 80 box, the area below it fading from 30 % to 2 % of the goal's
// colour, a dot on each value, and the dates of the oldest and newest entry
// below.
class ProgressChart final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressChart(QWidget *parent = nullptr);

    // `entries` newest first, as loaded.
    void setEntries(const QList<GoalProgressEntry> &entries, const QColor &color);
    const QList<QPointF> &points() const { return m_points; }
    QString firstDateText() const { return m_first; }
    QString lastDateText() const { return m_last; }

    QSize sizeHint() const override { return QSize(300, 80 + 20); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointF> m_points;
    QColor m_color;
    QString m_first;
    QString m_last;
};

} // namespace Goals

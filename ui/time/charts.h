#pragma once

#include "time/timeline.h"

#include <QDate>
#include <QWidget>

namespace Time {

// The daily timeline: 24 hourly bars in blue whose opacity follows the
// minutes, the current hour solid in day mode, hour tooltips and axis marks
// every four hours.
class TimelineChart final : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineChart(QWidget *parent = nullptr);
    void setBuckets(const HourBuckets &buckets, int currentHour); // -1: none
    const HourBuckets &buckets() const { return m_buckets; }
    QSize sizeHint() const override { return QSize(400, 96); }
    QSize minimumSizeHint() const override { return QSize(240, 96); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF barRect(int hour) const;

    HourBuckets m_buckets{};
    int m_currentHour = -1;
};

// One bar per day, Monday to Sunday: height from the day's seconds, today
// blue, later days faded, tooltips with the weekday and the time.
class WeekChart final : public QWidget
{
    Q_OBJECT
public:
    explicit WeekChart(QWidget *parent = nullptr);
    // Seconds per day of the week starting on `monday`.
    void setWeek(const QDate &monday, const std::array<qint64, 7> &seconds, const QDate &today);
    QString tooltipFor(int day) const;
    QSize sizeHint() const override { return QSize(240, 120); }
    QSize minimumSizeHint() const override { return QSize(180, 120); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF columnRect(int day) const;

    QDate m_monday;
    QDate m_today;
    std::array<qint64, 7> m_seconds{};
};

// A project's share of the range: a thin track filled to `percent`.
class ShareBar final : public QWidget
{
    Q_OBJECT
public:
    ShareBar(int percent, const QColor &color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(120, 6); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_percent;
    QColor m_color;
};

} // namespace Time

#pragma once

#include "finance/records.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPieSeries;
class QStackedLayout;
class QBarSeries;
class QLineSeries;

namespace Finance {

// The shared frame of the finance charts: a chart view, or a muted line in
// its place when there is nothing to draw.
class ChartFrame : public QWidget
{
    Q_OBJECT
public:
    ChartFrame(const QString &emptyText, int heightPx, QWidget *parent = nullptr);
    bool showsEmptyText() const;
    QChart *chart() const { return m_chart; }

protected:
    void showEmpty(bool empty);
    void showHover(const QString &text);

    QChart *m_chart;

private:
    QChartView *m_view;
    QLabel *m_empty;
    QStackedLayout *m_stack;
};

// Income and expense bars per month, axis in thousands ("12k"), dashed grid,
// a hover naming the month and both values in money.
class TrendBarChart final : public ChartFrame
{
    Q_OBJECT
public:
    TrendBarChart(const QString &emptyText, QWidget *parent = nullptr);
    void setPoints(const QList<MonthTrendPoint> &points);
    QString hoverText(int index) const;
    QBarSeries *series() const { return m_series; }

private:
    QList<MonthTrendPoint> m_points;
    QBarSeries *m_series = nullptr;
};

// The months' balances as a smooth line named "Net" with dots, axis in
// thousands with one decimal.
class NetFlowChart final : public ChartFrame
{
    Q_OBJECT
public:
    NetFlowChart(const QString &emptyText, QWidget *parent = nullptr);
    void setPoints(const QList<MonthTrendPoint> &points);
    QString hoverText(int index) const;
    QLineSeries *series() const { return m_series; }

private:
    QList<MonthTrendPoint> m_points;
    QLineSeries *m_series = nullptr;
};

// A ring of category totals in their colours with small gaps; optionally
// labelled outside with "Name (42%)". Hovering a slice shows its money value.
class RingChart final : public ChartFrame
{
    Q_OBJECT
public:
    RingChart(const QString &emptyText, bool outsideLabels, int heightPx, QWidget *parent = nullptr);
    void setTotals(const QList<CategoryTotal> &totals);
    QPieSeries *series() const { return m_series; }

private:
    bool m_outsideLabels;
    QPieSeries *m_series = nullptr;
};

// The three-letter month name of a month key ("Mar").
QString shortMonthName(const QString &monthKey);
// The hover text of a trend point: month label, then income and expenses.
QString trendHoverText(const MonthTrendPoint &point);

} // namespace Finance

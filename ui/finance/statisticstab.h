#pragma once

#include "finance/records.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace Finance {

class FinanceController;
class NetFlowChart;
class Panel;
class RingChart;
class SegmentedSwitch;
class StatCard;
class TrendBarChart;

// The Statistics tab: the month against the month before, income and
// expenses and the net flow over 3, 6 or 12 months, and the month's
// expenses by category as a ring and a ranking. It changes no data.
class StatisticsTab final : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsTab(FinanceController &controller, QWidget *parent = nullptr);
    // Draws the month figures and reads the trend of the chosen range again.
    void refresh();

    SegmentedSwitch *rangeSwitch() const { return m_range; }
    StatCard *card(int index) const { return m_cards.at(index); }
    TrendBarChart *barChart() const { return m_bars; }
    NetFlowChart *netChart() const { return m_net; }
    RingChart *ringChart() const { return m_ring; }
    const QList<MonthTrendPoint> &shownTrend() const { return m_trend; }

Q_SIGNALS:
    // After the trend of the range has been drawn.
    void trendShown();

private:
    QCoro::Task<void> loadTrend();
    void drawTrend();
    void drawCategories();
    int months() const;

    FinanceController &m_controller;
    SegmentedSwitch *m_range;
    QList<StatCard *> m_cards;
    Panel *m_barPanel;
    TrendBarChart *m_bars;
    NetFlowChart *m_net;
    Panel *m_ringPanel;
    RingChart *m_ring;
    Panel *m_topPanel;
    QVBoxLayout *m_top;
    QList<MonthTrendPoint> m_trend;
    quint64 m_trendSerial = 0;
};

} // namespace Finance

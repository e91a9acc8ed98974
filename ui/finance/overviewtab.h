#pragma once

#include "finance/financetabs.h"

#include <QWidget>

class QVBoxLayout;

namespace Finance {

class FinanceController;
class Panel;
class RingChart;
class StatCard;
class TrendBarChart;

// The Overview tab: the month's four figures, the six-month bars, the
// expense ring, recent transactions and upcoming recurring payments.
class OverviewTab final : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewTab(const FinanceController &controller, QWidget *parent = nullptr);
    void refresh();

    StatCard *card(int index) const { return m_cards.at(index); }
    TrendBarChart *trendChart() const { return m_trend; }
    RingChart *ringChart() const { return m_ring; }

Q_SIGNALS:
    void tabRequested(Finance::FinanceTab tab);

private:
    void refreshExpenses();
    void refreshRecent();
    void refreshUpcoming();
    void refreshBudgets();
    void refreshGoals();

    const FinanceController &m_controller;
    QList<StatCard *> m_cards;
    TrendBarChart *m_trend;
    RingChart *m_ring;
    QVBoxLayout *m_shares;
    QVBoxLayout *m_recent;
    QVBoxLayout *m_upcoming;
    QVBoxLayout *m_budgets;
    Panel *m_goalPanel;
    QVBoxLayout *m_goals;
};

} // namespace Finance

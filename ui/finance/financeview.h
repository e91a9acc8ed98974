#pragma once

#include "common/modulecontext.h"
#include "finance/financetabs.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Finance {

class FinanceController;
class FinanceDialogs;
class BudgetsTab;
class OverviewTab;
class RecurringTab;
class SavingsTab;
class StatisticsTab;
class TransactionsTab;

// The "Finance Planner" page: header with the month switcher, the tab bar
// and the six tabs over one controller that loads everything in a batch.
class FinanceView final : public QWidget
{
    Q_OBJECT
public:
    explicit FinanceView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    FinanceController &controller() const { return *m_controller; }
    FinanceDialogs &dialogs() const { return *m_dialogs; }
    bool isLoading() const;
    FinanceTab currentTab() const { return m_tab; }
    void showTab(FinanceTab tab);
    QPushButton *tabButton(FinanceTab tab) const;
    QLabel *monthLabel() const { return m_month; }
    OverviewTab *overview() const { return m_overview; }
    TransactionsTab *transactions() const { return m_transactions; }
    RecurringTab *recurring() const { return m_recurring; }
    BudgetsTab *budgets() const { return m_budgets; }
    SavingsTab *savings() const { return m_savings; }
    StatisticsTab *statistics() const { return m_statistics; }

Q_SIGNALS:
    // After a load has been drawn.
    void reloaded();

private:
    QWidget *buildHeader();
    QWidget *buildTabBar();
    void refreshTab(FinanceTab tab);
    void onLoaded();

    FinanceController *m_controller;
    FinanceDialogs *m_dialogs;
    QStackedWidget *m_frame;
    QStackedWidget *m_tabs;
    QLabel *m_month;
    QButtonGroup *m_tabButtons;
    OverviewTab *m_overview;
    TransactionsTab *m_transactions;
    RecurringTab *m_recurring;
    BudgetsTab *m_budgets;
    SavingsTab *m_savings;
    StatisticsTab *m_statistics;
    FinanceTab m_tab = FinanceTab::Overview;
    QList<bool> m_stale;
};

} // namespace Finance

#pragma once

#include "finance/records.h"

#include <QWidget>

class QVBoxLayout;

namespace Finance {

class CardGrid;
class FinanceController;
class FinanceDialogs;
class StatCard;

// The Savings Goals tab: totals, active and completed goal cards with their
// menu, and "Add New Goal".
class SavingsTab final : public QWidget
{
    Q_OBJECT
public:
    SavingsTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent = nullptr);
    void refresh();

    StatCard *card(int index) const { return m_cards.at(index); }
    void openGoalMenu(const SavingsGoal &goal, const QPoint &globalPos);

private:
    QWidget *activeCard(const SavingsGoal &goal);
    QWidget *completedCard(const SavingsGoal &goal);

    FinanceController &m_controller;
    FinanceDialogs &m_dialogs;
    QList<StatCard *> m_cards;
    QWidget *m_noGoals;
    CardGrid *m_grid;
};

} // namespace Finance

#pragma once

#include "finance/records.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace Finance {

class CardGrid;
class FinanceController;
class FinanceDialogs;
class StatCard;

// The Budgets tab: the month's totals, one card per budget with its menu,
// "Create New Budget", and the empty month.
class BudgetsTab final : public QWidget
{
    Q_OBJECT
public:
    BudgetsTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent = nullptr);
    void refresh();

    StatCard *card(int index) const { return m_cards.at(index); }
    QLabel *managingLabel() const { return m_managing; }
    bool showsEmptyState() const;
    void openBudgetMenu(const Budget &budget, const QPoint &globalPos);

private:
    QWidget *budgetCard(const Budget &budget);

    FinanceController &m_controller;
    FinanceDialogs &m_dialogs;
    QList<StatCard *> m_cards;
    QLabel *m_managing;
    QLabel *m_emptyTitle;
    QStackedWidget *m_pages;
    CardGrid *m_grid;
};

// A dashed card that works as a button ("Create New Budget", "Add New Goal").
QWidget *dashedCard(const QString &title, const QString &line, QObject *receiver,
                    std::function<void()> onClick);

} // namespace Finance

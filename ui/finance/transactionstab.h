#pragma once

#include "finance/financerules.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace Finance {

class FinanceController;
class FinanceDialogs;
class ProgressLine;
class SegmentedSwitch;
class StatCard;
class TransactionTableModel;

// The Transactions tab: the month's balance and expenses, the type switch
// and search over the loaded transactions, the table with its row menu,
// "Show more" for older pages, and the entry points of the dialogs.
class TransactionsTab final : public QWidget
{
    Q_OBJECT
public:
    TransactionsTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent = nullptr);
    void refresh();

    StatCard *card(int index) const { return m_cards.at(index); }
    SegmentedSwitch *typeSwitch() const { return m_type; }
    QLineEdit *searchField() const { return m_search; }
    QTableView *table() const { return m_table; }
    TransactionTableModel *model() const { return m_model; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *showMoreButton() const { return m_more; }
    bool showsEmptyState() const;
    // The row menu of a table row, as a right click opens it.
    void openRowMenu(int row, const QPoint &globalPos);

private:
    void applyFilter();
    TypeFilter typeFilter() const;

    FinanceController &m_controller;
    FinanceDialogs &m_dialogs;
    QList<StatCard *> m_cards;
    SegmentedSwitch *m_type;
    QLineEdit *m_search;
    QStackedWidget *m_pages;
    QTableView *m_table;
    TransactionTableModel *m_model;
    ProgressLine *m_goalBar;
    QLabel *m_count;
    QPushButton *m_more;
};

} // namespace Finance

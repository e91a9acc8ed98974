#pragma once

#include "finance/records.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace Finance {

class FinanceController;
class FinanceDialogs;
class SegmentedSwitch;

// The Recurring tab: the monthly subscription total, the bills due within
// a week, and the cards of all entries with their menu.
class RecurringTab final : public QWidget
{
    Q_OBJECT
public:
    RecurringTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent = nullptr);
    void refresh();

    QLabel *totalLabel() const { return m_total; }
    QLabel *managingLabel() const { return m_managing; }
    SegmentedSwitch *frequencySwitch() const { return m_filter; }
    // The entries the cards show, in order.
    const QList<RecurringEntry> &shownEntries() const { return m_shown; }
    QStringList upcomingBillTexts() const;
    void openEntryMenu(const RecurringEntry &entry, const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildCards();
    QWidget *entryCard(const RecurringEntry &entry);

    FinanceController &m_controller;
    FinanceDialogs &m_dialogs;
    QLabel *m_total;
    QVBoxLayout *m_bills;
    QLabel *m_managing;
    SegmentedSwitch *m_filter;
    QGridLayout *m_cards;
    QList<RecurringEntry> m_shown;
    int m_columns = 0;
};

} // namespace Finance

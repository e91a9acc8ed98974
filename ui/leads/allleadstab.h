#pragma once

#include "leads/leadfilter.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace Leads {

class LeadsController;
class LeadTableModel;

// The All Leads tab: search and filters, the table and its row menu.
class AllLeadsTab final : public QWidget
{
    Q_OBJECT
public:
    AllLeadsTab(LeadsController &controller, LeadFilter &filter, QWidget *parent = nullptr);

    // Draws the controller's leads through the filter again.
    void refresh();
    QTableView *table() const { return m_table; }
    LeadTableModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    void showRowMenu(int row, const QPoint &globalPos);

Q_SIGNALS:
    void openLead(const QString &leadId);
    void addLead();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void readFilter();
    void fitColumns();

    LeadsController &m_controller;
    LeadFilter &m_filter;
    QLineEdit *m_search;
    QComboBox *m_platform;
    QComboBox *m_status;
    QComboBox *m_priority;
    QStackedWidget *m_pages;
    QTableView *m_table;
    LeadTableModel *m_model;
};

} // namespace Leads

#pragma once

#include "leads/records.h"

#include <QAbstractTableModel>
#include <QDateTime>

namespace Leads {

// The All Leads table: one row per shown lead. Display texts are what a
// screen reader reads; the delegate paints the pills and dots from LeadRole.
class LeadTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Platform, Status, Priority, PainPoints, Created, More, ColumnCount };
    enum Role { LeadIdRole = Qt::UserRole + 1 };

    using QAbstractTableModel::QAbstractTableModel;

    void setLeads(QList<Lead> leads, QDateTime now);
    const Lead *leadAt(int row) const;
    const QList<Lead> &leads() const { return m_leads; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Lead> m_leads;
    QDateTime m_now;
};

} // namespace Leads

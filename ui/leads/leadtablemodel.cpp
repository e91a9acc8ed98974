#include "leads/leadtablemodel.h"

#include "leads/relativetime.h"
#include "leads/vocabulary.h"

namespace Leads {

void LeadTableModel::setLeads(QList<Lead> leads, QDateTime now)
{
    beginResetModel();
    m_leads = std::move(leads);
    m_now = std::move(now);
    endResetModel();
}

const Lead *LeadTableModel::leadAt(int row) const
{
    return row >= 0 && row < m_leads.size() ? &m_leads[row] : nullptr;
}

int LeadTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_leads.size());
}

int LeadTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LeadTableModel::data(const QModelIndex &index, int role) const
{
    const Lead *lead = index.isValid() ? leadAt(index.row()) : nullptr;
    if (!lead)
        return {};
    if (role == LeadIdRole)
        return lead->id;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return lead->name;
    case Platform:
        return platform(lead->platform).label;
    case Status:
        return status(lead->status).label;
    case Priority:
        return priority(lead->priority).label;
    case PainPoints:
        return lead->painPoints.isEmpty() ? QStringLiteral("--")
                                          : lead->painPoints.join(QStringLiteral(", "));
    case Created:
        return formatRelativeTime(lead->createdAt, m_now);
    case More:
        return role == Qt::DisplayRole ? QVariant() : QVariant(tr("Actions for %1").arg(lead->name));
    default:
        return {};
    }
}

QVariant LeadTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    static const QStringList heads{tr("Name"),        tr("Platform"), tr("Status"), tr("Priority"),
                                   tr("Pain Points"), tr("Created"),  QString()};
    if (role == Qt::AccessibleTextRole && section == More)
        return tr("Actions");
    return heads.value(section);
}

} // namespace Leads

#pragma once

#include <QStyledItemDelegate>

namespace Leads {

class LeadTableModel;

// Paints the All Leads rows: colour dots, platform symbols, status pills,
// red pain-point pills with "+n", and the "more" button.
class LeadDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LeadDelegate(const LeadTableModel &model, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const LeadTableModel &m_model;
};

} // namespace Leads

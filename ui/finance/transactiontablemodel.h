#pragma once

#include "finance/records.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace Finance {

// The Transactions tab's table: Date, Description, Category, Amount.
class TransactionTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { DateColumn, DescriptionColumn, CategoryColumn, AmountColumn, ColumnCount };
    enum Role {
        NotesRole = Qt::UserRole + 1, // notes text, empty without
        CategoryColorRole,            // the pill colour (#2563eb without one)
        HasCategoryRole,
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setTransactions(const QList<FinanceTransaction> &transactions);
    const FinanceTransaction &at(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<FinanceTransaction> m_rows;
};

// Draws the description with its notes in small grey text after it, and
// the category as a tinted pill.
class TransactionDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace Finance

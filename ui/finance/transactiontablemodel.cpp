#include "finance/transactiontablemodel.h"

#include "common/dateformat.h"
#include "common/theme.h"
#include "finance/financerules.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace Finance {

void TransactionTableModel::setTransactions(const QList<FinanceTransaction> &transactions)
{
    beginResetModel();
    m_rows = transactions;
    endResetModel();
}

int TransactionTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TransactionTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransactionTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const FinanceTransaction &t = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case DateColumn:
            return Common::DateFormat::monthDayYear(t.date);
        case DescriptionColumn:
            if (role == Qt::AccessibleTextRole && t.notes)
                return t.description + QStringLiteral(", ") + *t.notes;
            return t.description;
        case CategoryColumn:
            return t.categoryName.value_or(QStringLiteral("—"));
        case AmountColumn:
            return signedAmount(t.type, t.amount).text;
        }
        break;
    case Qt::ForegroundRole:
        if (index.column() == AmountColumn)
            return signedAmount(t.type, t.amount).color;
        if (index.column() == DateColumn)
            return QColor(Common::Colors::kMuted);
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == AmountColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case NotesRole:
        return t.notes.value_or(QString());
    case CategoryColorRole:
        return t.categoryColor && QColor::isValidColorName(*t.categoryColor)
                   ? *t.categoryColor
                   : QString::fromLatin1(Palette::kNoCategory);
    case HasCategoryRole:
        return t.categoryName.has_value();
    default:
        break;
    }
    return QVariant();
}

QVariant TransactionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return tr("Date");
    case DescriptionColumn:
        return tr("Description");
    case CategoryColumn:
        return tr("Category");
    case AmountColumn:
        return tr("Amount");
    }
    return QVariant();
}

void TransactionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const int column = index.column();
    if (column != TransactionTableModel::DescriptionColumn &&
        column != TransactionTableModel::CategoryColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &plain, painter, widget); // background and selection
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect.adjusted(8, 0, -8, 0);
    const QString text = index.data().toString();
    if (column == TransactionTableModel::DescriptionColumn) {
        painter->setPen(QColor(Common::Colors::kText));
        const QFontMetrics metrics(option.font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
        const QString notes = index.data(TransactionTableModel::NotesRole).toString();
        const int used = metrics.horizontalAdvance(shown) + 8;
        if (!notes.isEmpty() && used < area.width()) {
            QFont small = option.font;
            small.setPixelSize(11);
            painter->setFont(small);
            painter->setPen(QColor(QStringLiteral("#64748b")));
            const QRect rest = area.adjusted(used, 0, 0, 0);
            painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(small).elidedText(notes, Qt::ElideRight, rest.width()));
        }
    } else if (!index.data(TransactionTableModel::HasCategoryRole).toBool()) {
        painter->setPen(QColor(Common::Colors::kMuted));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        QFont small = option.font;
        small.setPixelSize(12);
        small.setWeight(QFont::Medium);
        const QFontMetrics metrics(small);
        const QColor color(index.data(TransactionTableModel::CategoryColorRole).toString());
        const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width() - 20);
        const QRect pill(area.left(), area.center().y() - 11, metrics.horizontalAdvance(shown) + 20, 22);
        QColor tint = color;
        tint.setAlpha(0x15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(pill, 11, 11);
        painter->setFont(small);
        painter->setPen(color);
        painter->drawText(pill, Qt::AlignCenter, shown);
    }
    painter->restore();
}

QSize TransactionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 44));
    return size;
}

} // namespace Finance

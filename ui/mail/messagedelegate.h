#pragma once

#include <QStyledItemDelegate>

namespace MailView {

// Paints a message row: unread dot, flag mark, sender (bold when unread),
// display date, subject and, in the unified view, the account's address.
class MessageDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where a row's circular check box is drawn (and clicked).
    static QRect checkRect(const QRect &row, int lineSpacing);
};

} // namespace MailView

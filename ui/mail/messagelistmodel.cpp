#include "mail/messagelistmodel.h"

#include "common/clock.h"
#include "mail/mailcontroller.h"
#include "mail/maildate.h"

namespace MailView {

MessageListModel::MessageListModel(MailController &controller, QObject *parent)
    : QAbstractListModel(parent), m_controller(controller)
{
    connect(&controller, &MailController::listChanged, this, [this] {
        beginResetModel();
        m_rows = m_controller.shownMessages();
        endResetModel();
    });
    m_rows = controller.shownMessages();
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const MessageHeader *MessageListModel::header(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    const MessageHeader *h = index.isValid() ? header(index.row()) : nullptr;
    if (!h)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // What a screen reader says for the row.
        QStringList parts;
        if (!h->isRead)
            parts << tr("Unread");
        if (h->isFlagged)
            parts << tr("Flagged");
        parts << h->fromName << (h->subject.isEmpty() ? tr("(No subject)") : h->subject)
              << displayDate(h->date, Common::Clock::now());
        if (!h->accountEmail.isEmpty())
            parts << h->accountEmail;
        return parts.join(QStringLiteral(", "));
    }
    case HeaderRole:
        return QVariant::fromValue(*h);
    case UnifiedRole:
        return !h->accountId.isEmpty();
    default:
        return {};
    }
}

} // namespace MailView

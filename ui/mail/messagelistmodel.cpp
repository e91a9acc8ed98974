#include "mail/messagelistmodel.h"

#include "common/clock.h"
#include "mail/mailcontroller.h"
#include "mail/maildate.h"
#include "mail/messageactions.h"

namespace MailView {

MessageListModel::MessageListModel(MailController &controller, QObject *parent)
    : QAbstractListModel(parent), m_controller(controller)
{
    connect(&controller, &MailController::listChanged, this, [this] {
        beginResetModel();
        m_rows = m_controller.shownMessages();
        endResetModel();
    });
    // Rows changed in place keep the view's rows, current row and scroll position.
    connect(&controller, &MailController::rowsUpdated, this, [this] {
        m_rows = m_controller.shownMessages();
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
    m_rows = controller.shownMessages();
}

void MessageListModel::setActions(const MessageActions *actions)
{
    m_actions = actions;
    connect(actions, &MessageActions::selectionChanged, this, [this] {
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
}

int MessageListModel::rowOf(const MessageKey &key) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (keyOf(m_rows[i]) == key)
            return int(i);
    }
    return -1;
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
        if (m_actions && m_actions->isMultiSelected(keyOf(*h)))
            parts << tr("Checked");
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
    case CheckedRole:
        return m_actions && m_actions->isMultiSelected(keyOf(*h));
    case HighlightRole:
        return m_actions && (m_actions->isMultiSelected(keyOf(*h)) || m_actions->selected() == keyOf(*h));
    case KeyRole:
        return QVariant::fromValue(keyOf(*h));
    default:
        return {};
    }
}

} // namespace MailView

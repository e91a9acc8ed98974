#pragma once

#include "mail/records.h"

#include <QAbstractListModel>

namespace MailView {

class MailController;
class MessageActions;

// The rows of the list the controller shows (folder page, search results or
// unified view); reset whenever that list changes.
class MessageListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { HeaderRole = Qt::UserRole + 1, UnifiedRole, CheckedRole, HighlightRole, KeyRole };

    explicit MessageListModel(MailController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const MessageHeader *header(int row) const;
    // Rows then show their check box state and highlight from `actions`.
    void setActions(const MessageActions *actions);
    // The row of a key, or -1.
    int rowOf(const MessageKey &key) const;

private:
    MailController &m_controller;
    QList<MessageHeader> m_rows;
    const MessageActions *m_actions = nullptr;
};

} // namespace MailView

Q_DECLARE_METATYPE(MailView::MessageHeader)
Q_DECLARE_METATYPE(MailView::MessageKey)

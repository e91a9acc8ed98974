#pragma once

#include "mail/records.h"

#include <QAbstractListModel>

namespace MailView {

class MailController;

// The rows of the list the controller shows (folder page, search results or
// unified view); reset whenever that list changes.
class MessageListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { HeaderRole = Qt::UserRole + 1, UnifiedRole };

    explicit MessageListModel(MailController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const MessageHeader *header(int row) const;

private:
    MailController &m_controller;
    QList<MessageHeader> m_rows;
};

} // namespace MailView

Q_DECLARE_METATYPE(MailView::MessageHeader)

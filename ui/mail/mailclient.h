#pragma once

#include "mail/records.h"

#include <QCoroTask>
#include <QJsonArray>

namespace Host {
class CommandBridge;
}

namespace MailView {

struct FolderUnseen
{
    QString path;
    int unseen = 0;
};

// The mail commands the view uses, typed: each call carries the account's
// connection and throws the command's error string (BridgeError).
class MailClient final
{
public:
    explicit MailClient(Host::CommandBridge &bridge) : m_bridge(bridge) {}

    QCoro::Task<QList<MailFolder>> listFolders(MailAccount account);
    QCoro::Task<QList<FolderUnseen>> folderStatus(MailAccount account, QStringList folders);
    QCoro::Task<MessagePage> fetchMessages(MailAccount account, QString folder, int page, int perPage);
    QCoro::Task<MessagePage> search(MailAccount account, QString folder, QString query, int page,
                                    int perPage);
    QCoro::Task<void> testConnection(QString host, int port, QString username, QString password);

private:
    Host::CommandBridge &m_bridge;
};

} // namespace MailView

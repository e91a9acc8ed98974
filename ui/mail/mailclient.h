#pragma once

#include "mail/records.h"

#include <QCoroTask>
#include <QJsonArray>

namespace Host {
class CommandBridge;
}

namespace MailView {

class TokenKeeper;

struct FolderUnseen
{
    QString path;
    int unseen = 0;
};

// Everything `mail_send` takes besides the account's connection data.
struct OutgoingMail
{
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString bodyHtml;
    QString bodyText;
    QString replyToMessageId;
    QString inReplyTo;
    QList<Attachment> attachments;
    QString sentFolder;
};

// The mail commands the view uses, typed: each call carries the account's
// connection and throws the command's error string (BridgeError).
class MailClient final
{
public:
    // `tokens` signs in the accounts that use OAuth 2.0; without it their
    // commands fail as expired.
    explicit MailClient(Host::CommandBridge &bridge, TokenKeeper *tokens = nullptr)
        : m_bridge(bridge), m_tokens(tokens)
    {
    }

    QCoro::Task<QList<MailFolder>> listFolders(MailAccount account);
    QCoro::Task<QList<FolderUnseen>> folderStatus(MailAccount account, QStringList folders);
    QCoro::Task<MessagePage> fetchMessages(MailAccount account, QString folder, int page, int perPage);
    QCoro::Task<MessagePage> search(MailAccount account, QString folder, QString query, int page,
                                    int perPage);
    QCoro::Task<MessageBody> fetchBody(MailAccount account, QString folder, quint32 uid);
    QCoro::Task<void> markRead(MailAccount account, QString folder, quint32 uid, bool read);
    QCoro::Task<void> flag(MailAccount account, QString folder, quint32 uid, bool flagged);
    QCoro::Task<void> move(MailAccount account, QString folder, quint32 uid, QString target);
    QCoro::Task<void> moveToTrash(MailAccount account, QString folder, quint32 uid, QString trashFolder);
    QCoro::Task<void> deleteForever(MailAccount account, QString folder, quint32 uid);
    QCoro::Task<void> createFolder(MailAccount account, QString name);
    QCoro::Task<void> deleteFolder(MailAccount account, QString path);
    QCoro::Task<void> send(MailAccount account, OutgoingMail mail);
    QCoro::Task<void> testConnection(QString host, int port, QString username, QString password);

private:
    // Runs one command for the account, with a fresh access token where it
    // signs in with OAuth 2.0, renewed once when the server refuses it.
    QCoro::Task<QJsonValue> call(const MailAccount &account, QString command, QJsonObject args);

    Host::CommandBridge &m_bridge;
    TokenKeeper *m_tokens = nullptr;
};

} // namespace MailView

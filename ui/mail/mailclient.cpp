#include "mail/mailclient.h"

#include "bridge/bridgeerror.h"
#include "host/commandbridge.h"
#include "mail/tokenkeeper.h"

#include <QJsonObject>
#include <QPointer>

namespace MailView {

namespace {

// Argument objects are built outside the coroutines (g++ 12 cannot keep a
// braced initializer list alive across a co_await).
QJsonObject withFolder(const MailAccount &account, const QString &folder)
{
    QJsonObject args = account.connection();
    args.insert(QStringLiteral("folder"), folder);
    return args;
}

QJsonObject pageArgs(const MailAccount &account, const QString &folder, int page, int perPage)
{
    QJsonObject args = withFolder(account, folder);
    args.insert(QStringLiteral("page"), page);
    args.insert(QStringLiteral("perPage"), perPage);
    return args;
}

QJsonObject searchArgs(const MailAccount &account, const QString &folder, const QString &query, int page,
                       int perPage)
{
    QJsonObject args = pageArgs(account, folder, page, perPage);
    args.insert(QStringLiteral("query"), query);
    return args;
}

QJsonObject statusArgs(const MailAccount &account, const QStringList &folders)
{
    QJsonObject args = account.connection();
    args.insert(QStringLiteral("folders"), QJsonArray::fromStringList(folders));
    return args;
}

QJsonObject testArgs(const QString &host, int port, const QString &username, const QString &password)
{
    MailAccount account;
    account.imapHost = host;
    account.imapPort = port;
    account.username = username;
    account.password = password;
    return account.connection();
}

QJsonObject messageArgs(const MailAccount &account, const QString &folder, quint32 uid)
{
    QJsonObject args = withFolder(account, folder);
    args.insert(QStringLiteral("uid"), qint64(uid));
    return args;
}

QJsonObject stateArgs(const MailAccount &account, const QString &folder, quint32 uid, const char *key,
                      const QJsonValue &value)
{
    QJsonObject args = messageArgs(account, folder, uid);
    args.insert(QLatin1String(key), value);
    return args;
}

QJsonObject folderNameArgs(const MailAccount &account, const QString &name)
{
    QJsonObject args = account.connection();
    args.insert(QStringLiteral("folderName"), name);
    return args;
}

QJsonObject sendArgs(const MailAccount &account, const OutgoingMail &mail)
{
    QJsonArray attachments;
    for (const Attachment &a : mail.attachments) {
        QJsonObject item;
        item.insert(QStringLiteral("name"), a.name);
        item.insert(QStringLiteral("mimeType"), a.mimeType);
        item.insert(QStringLiteral("data"), a.data);
        attachments.append(item);
    }
    QJsonObject args;
    args.insert(QStringLiteral("smtpHost"), account.smtpHost);
    args.insert(QStringLiteral("smtpPort"), account.smtpPort);
    args.insert(QStringLiteral("imapHost"), account.imapHost);
    args.insert(QStringLiteral("imapPort"), account.imapPort);
    args.insert(QStringLiteral("username"), account.username);
    args.insert(QStringLiteral("password"), account.password);
    args.insert(QStringLiteral("fromEmail"), account.email);
    args.insert(QStringLiteral("fromName"),
                account.displayName.isEmpty() ? account.email : account.displayName);
    args.insert(QStringLiteral("to"), mail.to);
    args.insert(QStringLiteral("cc"), mail.cc);
    args.insert(QStringLiteral("bcc"), mail.bcc);
    args.insert(QStringLiteral("subject"), mail.subject);
    args.insert(QStringLiteral("bodyHtml"), mail.bodyHtml);
    args.insert(QStringLiteral("bodyText"), mail.bodyText);
    args.insert(QStringLiteral("replyToMessageId"), mail.replyToMessageId);
    args.insert(QStringLiteral("inReplyTo"), mail.inReplyTo);
    args.insert(QStringLiteral("attachments"), attachments);
    args.insert(QStringLiteral("sentFolder"), mail.sentFolder);
    return args;
}

QList<MailFolder> foldersFrom(const QJsonValue &answer)
{
    QList<MailFolder> folders;
    for (const QJsonValue &folder : answer.toArray())
        folders.append(MailFolder::fromJson(folder.toObject()));
    return folders;
}

QList<FolderUnseen> statusFrom(const QJsonValue &answer)
{
    QList<FolderUnseen> status;
    for (const QJsonValue &entry : answer.toArray()) {
        const QJsonObject object = entry.toObject();
        status.append(FolderUnseen{object.value(QStringLiteral("path")).toString(),
                                   int(object.value(QStringLiteral("unseen")).toDouble())});
    }
    return status;
}

MessagePage pageFrom(const QJsonValue &answer)
{
    const QJsonArray pair = answer.toArray();
    MessagePage page;
    for (const QJsonValue &row : pair.at(0).toArray())
        page.messages.append(MessageHeader::fromJson(row.toObject()));
    page.total = int(pair.at(1).toDouble());
    return page;
}

// A refusal of the login itself: IMAP's "Login failed: ..." and SMTP's
// refused authentication. Only then is a renewed token worth a retry.
bool isLoginRefusal(const QString &message)
{
    return message.startsWith(QLatin1String("Login failed: ")) ||
           message.startsWith(QLatin1String("Send error: Login denied"));
}

} // namespace

QCoro::Task<QList<MailFolder>> MailClient::listFolders(MailAccount account)
{
    const QJsonValue answer =
        co_await call(account, QStringLiteral("mail_list_folders"), account.connection());
    co_return foldersFrom(answer);
}

QCoro::Task<QList<FolderUnseen>> MailClient::folderStatus(MailAccount account, QStringList folders)
{
    const QJsonValue answer =
        co_await call(account, QStringLiteral("mail_folder_status"), statusArgs(account, folders));
    co_return statusFrom(answer);
}

QCoro::Task<MessagePage> MailClient::fetchMessages(MailAccount account, QString folder, int page, int perPage)
{
    co_return pageFrom(co_await call(account, QStringLiteral("mail_fetch_messages"),
                                     pageArgs(account, folder, page, perPage)));
}

QCoro::Task<MessagePage> MailClient::search(MailAccount account, QString folder, QString query, int page,
                                            int perPage)
{
    co_return pageFrom(co_await call(account, QStringLiteral("mail_search"),
                                     searchArgs(account, folder, query, page, perPage)));
}

QCoro::Task<MessageBody> MailClient::fetchBody(MailAccount account, QString folder, quint32 uid)
{
    const QJsonValue answer =
        co_await call(account, QStringLiteral("mail_fetch_body"), messageArgs(account, folder, uid));
    co_return MessageBody::fromJson(answer.toObject());
}

QCoro::Task<void> MailClient::markRead(MailAccount account, QString folder, quint32 uid, bool read)
{
    co_await call(account, QStringLiteral("mail_mark_read"), stateArgs(account, folder, uid, "read", read));
}

QCoro::Task<void> MailClient::flag(MailAccount account, QString folder, quint32 uid, bool flagged)
{
    co_await call(account, QStringLiteral("mail_flag_message"),
                  stateArgs(account, folder, uid, "flagged", flagged));
}

QCoro::Task<void> MailClient::move(MailAccount account, QString folder, quint32 uid, QString target)
{
    co_await call(account, QStringLiteral("mail_move_message"),
                  stateArgs(account, folder, uid, "targetFolder", target));
}

QCoro::Task<void> MailClient::moveToTrash(MailAccount account, QString folder, quint32 uid,
                                          QString trashFolder)
{
    co_await call(account, QStringLiteral("mail_delete_message"),
                  stateArgs(account, folder, uid, "trashFolder", trashFolder));
}

QCoro::Task<void> MailClient::deleteForever(MailAccount account, QString folder, quint32 uid)
{
    co_await call(account, QStringLiteral("mail_permanent_delete"), messageArgs(account, folder, uid));
}

QCoro::Task<void> MailClient::createFolder(MailAccount account, QString name)
{
    co_await call(account, QStringLiteral("mail_create_folder"), folderNameArgs(account, name));
}

QCoro::Task<void> MailClient::deleteFolder(MailAccount account, QString path)
{
    co_await call(account, QStringLiteral("mail_delete_folder"), folderNameArgs(account, path));
}

QCoro::Task<void> MailClient::send(MailAccount account, OutgoingMail mail)
{
    co_await call(account, QStringLiteral("mail_send"), sendArgs(account, mail));
}

QCoro::Task<QJsonValue> MailClient::call(const MailAccount &account, QString command, QJsonObject args)
{
    // Locals only after the first co_await: the client and the keeper may be
    // gone (the mail page closed) by the time an answer comes back.
    Host::CommandBridge &bridge = m_bridge;
    if (!account.usesOAuth())
        co_return co_await bridge.invoke(command, args);
    QPointer<TokenKeeper> tokens(m_tokens);
    if (!tokens)
        throw Bridge::BridgeError(TokenKeeper::expiredMessage());
    const MailAccount signedIn = account;
    QString token = co_await tokens->accessToken(signedIn);
    args.insert(QStringLiteral("authMethod"), QStringLiteral("xoauth2"));
    args.insert(QStringLiteral("password"), token);
    std::optional<QString> refusal;
    try {
        co_return co_await bridge.invoke(command, args);
    } catch (const Bridge::BridgeError &e) {
        if (!isLoginRefusal(e.message()))
            throw;
        refusal = e.message();
    }
    if (!tokens)
        throw Bridge::BridgeError(*refusal);
    // The server refused a token the provider still counts as live (revoked
    // early, or clocks apart): renew it once and try again.
    token = co_await tokens->accessToken(signedIn, token);
    args.insert(QStringLiteral("password"), token);
    co_return co_await bridge.invoke(command, args);
}

QCoro::Task<void> MailClient::testConnection(QString host, int port, QString username, QString password)
{
    co_await m_bridge.invoke(QStringLiteral("mail_test_connection"),
                             testArgs(host, port, username, password));
}

} // namespace MailView

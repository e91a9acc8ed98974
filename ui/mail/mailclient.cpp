#include "mail/mailclient.h"

#include "host/commandbridge.h"

#include <QJsonObject>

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

} // namespace

QCoro::Task<QList<MailFolder>> MailClient::listFolders(MailAccount account)
{
    const QJsonValue answer =
        co_await m_bridge.invoke(QStringLiteral("mail_list_folders"), account.connection());
    co_return foldersFrom(answer);
}

QCoro::Task<QList<FolderUnseen>> MailClient::folderStatus(MailAccount account, QStringList folders)
{
    const QJsonValue answer =
        co_await m_bridge.invoke(QStringLiteral("mail_folder_status"), statusArgs(account, folders));
    co_return statusFrom(answer);
}

QCoro::Task<MessagePage> MailClient::fetchMessages(MailAccount account, QString folder, int page, int perPage)
{
    co_return pageFrom(co_await m_bridge.invoke(QStringLiteral("mail_fetch_messages"),
                                                pageArgs(account, folder, page, perPage)));
}

QCoro::Task<MessagePage> MailClient::search(MailAccount account, QString folder, QString query, int page,
                                            int perPage)
{
    co_return pageFrom(co_await m_bridge.invoke(QStringLiteral("mail_search"),
                                                searchArgs(account, folder, query, page, perPage)));
}

QCoro::Task<void> MailClient::testConnection(QString host, int port, QString username, QString password)
{
    co_await m_bridge.invoke(QStringLiteral("mail_test_connection"),
                             testArgs(host, port, username, password));
}

} // namespace MailView

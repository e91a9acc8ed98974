#include "mail/foldercommands.h"

#include "mail/imapaccount.h"
#include "mail/mailboxname.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace Mail {

QJsonValue listFolders(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    auto session = account.open();
    const QList<ListedMailbox> mailboxes = imapStep("List error", [&] { return session->list(); });
    QJsonArray folders;
    for (const ListedMailbox &mailbox : mailboxes) {
        // `path` stays byte for byte what the server listed, since every other
        // command addresses the folder by it; only the shown name is decoded.
        QJsonObject folder;
        folder.insert(QStringLiteral("name"),
                      decodeMailboxName(lastNameSegment(mailbox.name, mailbox.delimiter)));
        folder.insert(QStringLiteral("path"), QString::fromUtf8(mailbox.name));
        folder.insert(QStringLiteral("folderType"), guessFolderType(decodeMailboxName(mailbox.name)));
        // Beyond the record's base fields: the hierarchy delimiter ("" when
        // the server has none), so a subfolder's path can be built.
        folder.insert(QStringLiteral("delimiter"),
                      mailbox.delimiter ? QString(QLatin1Char(mailbox.delimiter)) : QString());
        folders.append(folder);
    }
    session.done();
    return folders;
}

QJsonValue folderStatus(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QStringList paths = args.stringList(QStringLiteral("folders"));
    auto session = account.open();
    QJsonArray entries;
    for (const QString &path : paths) {
        // A folder that cannot be opened or searched counts 0 unseen and does
        // not stop the others.
        quint32 unseen = 0;
        try {
            session->select(imapQuoted(encodeMailboxName(path)));
            unseen = static_cast<quint32>(session->search("SEARCH UNSEEN").size());
        } catch (const ImapError &) {
        } catch (const InvalidInputError &) {
        }
        QJsonObject entry;
        entry.insert(QStringLiteral("path"), path);
        entry.insert(QStringLiteral("unseen"), static_cast<qint64>(unseen));
        entries.append(entry);
    }
    session.done();
    return entries;
}

namespace {

// A refusal because the name is taken: trying the INBOX forms then would
// quietly create a second folder the user did not ask for.
bool refusedAsExisting(const ImapError &e)
{
    return e.responseCode() == "ALREADYEXISTS" ||
           QString::fromUtf8(e.what()).contains(QLatin1String("already exists"), Qt::CaseInsensitive);
}

} // namespace

QJsonValue createFolder(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QString name = args.string(QStringLiteral("folderName"));
    // Servers that keep every folder below INBOX refuse the bare name; the two
    // usual delimiters are tried after it.
    const QByteArray forms[] = {
        quotedMailbox(name),
        quotedMailbox(QStringLiteral("INBOX.") + name),
        quotedMailbox(QStringLiteral("INBOX/") + name),
    };
    auto session = account.open();
    QString lastFailure;
    for (const QByteArray &form : forms) {
        try {
            session->run("CREATE " + form);
            session.done();
            return QJsonValue::Null;
        } catch (const ImapError &e) {
            lastFailure = QString::fromUtf8(e.what());
            if (&form == &forms[0] && refusedAsExisting(e))
                break;
        }
    }
    throw Bridge::BridgeError(QStringLiteral("Create folder error: ") + lastFailure);
}

QJsonValue deleteFolder(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray name = quotedMailbox(args.string(QStringLiteral("folderName")));
    auto session = account.open();
    imapStep("Delete folder error", [&] { session->run("DELETE " + name); });
    session.done();
    return QJsonValue::Null;
}

QJsonValue testConnection(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    account.openFresh().done();
    return true;
}

} // namespace Mail

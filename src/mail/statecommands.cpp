#include "mail/statecommands.h"

#include "mail/imapaccount.h"

namespace Mail {

namespace {

// One message addressed by folder and UID, with the session selected on it.
struct SelectedMessage
{
    std::unique_ptr<ImapSession> session;
    QByteArray uid;

    void store(const char *change) const
    {
        imapStep("Store error", [&] { session->run("UID STORE " + uid + ' ' + change); });
    }
    void copyTo(const QByteArray &quotedTarget) const
    {
        imapStep("Copy error", [&] { session->run("UID COPY " + uid + ' ' + quotedTarget); });
    }
    void expunge() const
    {
        imapStep("Expunge error", [&] { session->run("EXPUNGE"); });
    }
    QJsonValue finish() const
    {
        session->logout();
        return QJsonValue::Null;
    }
};

SelectedMessage openMessage(const ImapAccount &account, const QByteArray &folder, quint32 uid)
{
    SelectedMessage message{account.open(), QByteArray::number(uid)};
    imapStep("Select error", [&] { return message.session->select(folder); });
    return message;
}

// Always copy, mark, expunge (no MOVE extension), so every server behaves
// the same and each step has its own error text.
QJsonValue moveTo(const Bridge::Args &args, const QString &targetKey)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const quint32 uid = args.u32(QStringLiteral("uid"));
    const QByteArray target = quotedMailbox(args.string(targetKey));
    const SelectedMessage message = openMessage(account, folder, uid);
    message.copyTo(target);
    message.store("+FLAGS (\\Deleted)");
    message.expunge();
    return message.finish();
}

QJsonValue setFlag(const Bridge::Args &args, const QString &key, const char *flag)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const quint32 uid = args.u32(QStringLiteral("uid"));
    const bool on = args.boolean(key);
    const SelectedMessage message = openMessage(account, folder, uid);
    message.store(((on ? QByteArray("+FLAGS (") : QByteArray("-FLAGS (")) + flag + ')').constData());
    return message.finish();
}

} // namespace

QJsonValue markRead(const Bridge::Args &args)
{
    return setFlag(args, QStringLiteral("read"), "\\Seen");
}

QJsonValue flagMessage(const Bridge::Args &args)
{
    return setFlag(args, QStringLiteral("flagged"), "\\Flagged");
}

QJsonValue moveMessage(const Bridge::Args &args)
{
    return moveTo(args, QStringLiteral("targetFolder"));
}

QJsonValue deleteMessage(const Bridge::Args &args)
{
    return moveTo(args, QStringLiteral("trashFolder"));
}

QJsonValue permanentDelete(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const quint32 uid = args.u32(QStringLiteral("uid"));
    const SelectedMessage message = openMessage(account, folder, uid);
    message.store("+FLAGS (\\Deleted)");
    message.expunge();
    return message.finish();
}

} // namespace Mail

#include "mail/statecommands.h"

#include "mail/imapaccount.h"

namespace Mail {

namespace {

// One message addressed by folder and UID, with the session selected on it.
struct SelectedMessage
{
    PooledSession session;
    QByteArray uid;

    // Whether the UID names a message of the folder; a failed search reports
    // under the text of the step it precedes.
    bool exists(const char *stepPrefix) const
    {
        return !imapStep(stepPrefix, [&] { return session->search("UID SEARCH UID " + uid); }).isEmpty();
    }
    void store(const char *change) const
    {
        imapStep("Store error", [&] { session->run("UID STORE " + uid + ' ' + change); });
    }
    void copyTo(const QByteArray &quotedTarget) const
    {
        imapStep("Copy error", [&] { session->run("UID COPY " + uid + ' ' + quotedTarget); });
    }
    // Only this message goes. A plain EXPUNGE would also remove every other
    // message of the folder that carries \Deleted (marked by another client
    // that meant to keep it), so it is the last resort for servers without
    // UIDPLUS.
    void expunge() const
    {
        imapStep("Expunge error", [&] {
            session->run(session->hasCapability("UIDPLUS") ? "UID EXPUNGE " + uid : QByteArray("EXPUNGE"));
        });
    }
    QJsonValue finish()
    {
        session.done();
        return QJsonValue::Null;
    }
};

SelectedMessage openMessage(const ImapAccount &account, const QByteArray &folder, quint32 uid)
{
    SelectedMessage message{account.open(), QByteArray::number(uid)};
    imapStep("Select error", [&] { return message.session->select(folder); });
    return message;
}

// UID MOVE where the server offers it (atomic, touches nothing else);
// otherwise copy, mark, expunge with the error text of each step.
QJsonValue moveTo(const Bridge::Args &args, const QString &targetKey)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const quint32 uid = args.u32(QStringLiteral("uid"));
    const QByteArray target = quotedMailbox(args.string(targetKey));
    SelectedMessage message = openMessage(account, folder, uid);
    // A copy of nothing succeeds on every server: a message that is gone
    // (moved by another client) would otherwise be reported as moved.
    if (!message.exists("Copy error"))
        throw Bridge::BridgeError(
            QStringLiteral("Copy error: no message with UID %1 in the folder").arg(uid));
    if (message.session->hasCapability("MOVE")) {
        imapStep("Copy error", [&] { message.session->run("UID MOVE " + message.uid + ' ' + target); });
        return message.finish();
    }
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
    SelectedMessage message = openMessage(account, folder, uid);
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
    SelectedMessage message = openMessage(account, folder, uid);
    // A message already gone is what was asked for: nothing is expunged,
    // least of all other messages marked \Deleted.
    if (!message.exists("Store error"))
        return message.finish();
    message.store("+FLAGS (\\Deleted)");
    message.expunge();
    return message.finish();
}

} // namespace Mail

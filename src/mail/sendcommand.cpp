#include "mail/sendcommand.h"

#include "mail/imapaccount.h"
#include "mail/imapquote.h"
#include "mail/imapsession.h"
#include "mail/mailboxname.h"
#include "mail/outgoingmessage.h"
#include "mail/smtpclient.h"

#include <QJsonObject>

namespace Mail {

namespace {

QList<OutgoingAttachment> readAttachments(const Bridge::Args &args)
{
    const QString key = QStringLiteral("attachments");
    QList<OutgoingAttachment> out;
    for (const QJsonValue &item : args.array(key)) {
        if (!item.isObject())
            throw args.wrongType(key, item, QStringLiteral("struct MailAttachment"));
        const Bridge::Args fields(args.command(), item.toObject());
        try {
            out.append({fields.string(QStringLiteral("name")), fields.string(QStringLiteral("mimeType")),
                        fields.string(QStringLiteral("data"))});
        } catch (const Bridge::BridgeError &) {
            throw args.error(key,
                             QStringLiteral("each attachment needs the strings name, mimeType and data"));
        }
    }
    return out;
}

// Files the sent text in the sent folder. The message is already delivered,
// so every failure here is dropped.
void fileSentCopy(const QString &host, quint16 port, const SmtpServer &login, const QString &folder,
                  const QByteArray &text)
{
    try {
        imapQuoted(folder); // refuses names that cannot be sent
        const auto session = ImapSession::open(host, port, login.username, login.password, login.method);
        session->append(encodeMailboxName(folder).toUtf8(), text, true);
        session->logout();
    } catch (const std::exception &) {
    }
}

} // namespace

QJsonValue sendMail(const Bridge::Args &args)
{
    SmtpServer smtp;
    smtp.host = args.string(QStringLiteral("smtpHost"));
    smtp.port = args.u16(QStringLiteral("smtpPort"));
    const QString imapHost = args.string(QStringLiteral("imapHost"));
    const quint16 imapPort = args.u16(QStringLiteral("imapPort"));
    smtp.username = args.string(QStringLiteral("username"));
    smtp.password = args.string(QStringLiteral("password"));
    smtp.method = loginMethodFrom(args);
    Composition c;
    c.fromEmail = args.string(QStringLiteral("fromEmail"));
    c.fromName = args.string(QStringLiteral("fromName"));
    c.to = args.string(QStringLiteral("to"));
    c.cc = args.string(QStringLiteral("cc"));
    c.bcc = args.string(QStringLiteral("bcc"));
    c.subject = args.string(QStringLiteral("subject"));
    c.bodyHtml = args.string(QStringLiteral("bodyHtml"));
    c.bodyText = args.string(QStringLiteral("bodyText"));
    c.replyToMessageId = args.string(QStringLiteral("replyToMessageId"));
    c.inReplyTo = args.string(QStringLiteral("inReplyTo"));
    c.attachments = readAttachments(args);
    const QString sentFolder = args.string(QStringLiteral("sentFolder"));

    // Every check happens here, before any connection.
    const OutgoingMessage message = buildMessage(c);
    submitMessage(smtp, message);
    if (!imapHost.isEmpty() && !sentFolder.isEmpty())
        fileSentCopy(imapHost, imapPort, smtp, sentFolder, message.text);
    return QJsonValue::Null;
}

} // namespace Mail

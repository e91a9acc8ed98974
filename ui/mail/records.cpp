#include "mail/records.h"

#include "mail/secretstore.h"

#include <QJsonArray>

namespace MailView {

MailAccount MailAccount::fromRow(const Db::Row &row)
{
    MailAccount a;
    a.id = row.text(0);
    a.email = row.text(1);
    a.displayName = row.text(2);
    a.imapHost = row.text(3);
    a.imapPort = int(row.integer(4));
    a.smtpHost = row.text(5);
    const int smtpPort = row.isNull(6) ? 0 : int(row.integer(6));
    a.smtpPort = smtpPort == 0 ? 587 : smtpPort;
    a.username = row.text(7);
    a.storedPassword = row.text(8);
    a.password = a.storedPassword;
    if (const std::optional<QString> provider = SecretStore::oauthProviderOf(a.storedPassword)) {
        a.oauthProvider = *provider;
        a.password.clear();
    }
    if (!row.isNull(9) && !row.text(9).isEmpty())
        a.color = row.text(9);
    return a;
}

QJsonObject MailAccount::connection() const
{
    QJsonObject args;
    args.insert(QStringLiteral("host"), imapHost);
    args.insert(QStringLiteral("port"), imapPort);
    args.insert(QStringLiteral("username"), username);
    args.insert(QStringLiteral("password"), password);
    return args;
}

MailFolder MailFolder::fromJson(const QJsonObject &object)
{
    return MailFolder{object.value(QStringLiteral("name")).toString(),
                      object.value(QStringLiteral("path")).toString(),
                      object.value(QStringLiteral("folderType")).toString(),
                      object.value(QStringLiteral("delimiter")).toString()};
}

MessageHeader MessageHeader::fromJson(const QJsonObject &object)
{
    MessageHeader h;
    h.uid = quint32(object.value(QStringLiteral("uid")).toDouble());
    h.subject = object.value(QStringLiteral("subject")).toString();
    h.fromName = object.value(QStringLiteral("fromName")).toString();
    h.fromEmail = object.value(QStringLiteral("fromEmail")).toString();
    h.date = object.value(QStringLiteral("date")).toString();
    h.isRead = object.value(QStringLiteral("isRead")).toBool();
    h.isFlagged = object.value(QStringLiteral("isFlagged")).toBool();
    return h;
}

MessageBody MessageBody::fromJson(const QJsonObject &object)
{
    const auto text = [&](const char *key) { return object.value(QLatin1String(key)).toString(); };
    MessageBody b;
    b.uid = quint32(object.value(QStringLiteral("uid")).toDouble());
    b.subject = text("subject");
    b.fromName = text("fromName");
    b.fromEmail = text("fromEmail");
    b.toAddresses = text("toAddresses");
    b.ccAddresses = text("ccAddresses");
    b.date = text("date");
    b.bodyText = text("bodyText");
    b.bodyHtml = text("bodyHtml");
    b.messageId = text("messageId");
    for (const QJsonValue &value : object.value(QStringLiteral("inlineImages")).toArray()) {
        const QJsonObject image = value.toObject();
        b.inlineImages.append(
            InlineImage{image.value(QStringLiteral("contentId")).toString(),
                        image.value(QStringLiteral("mimeType")).toString(),
                        QByteArray::fromBase64(image.value(QStringLiteral("data")).toString().toLatin1())});
    }
    for (const QJsonValue &value : object.value(QStringLiteral("attachments")).toArray()) {
        const QJsonObject file = value.toObject();
        b.attachments.append(Attachment{file.value(QStringLiteral("name")).toString(),
                                        file.value(QStringLiteral("size")).toInteger(),
                                        file.value(QStringLiteral("mimeType")).toString(),
                                        file.value(QStringLiteral("data")).toString()});
    }
    return b;
}

} // namespace MailView

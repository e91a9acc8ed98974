#pragma once

#include "db/row.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <array>

namespace MailView {

// How the password of an account row reached the view.
enum class PasswordState {
    Keyring,       // read from the OS credential store
    Plain,         // an older row that still holds the password itself
    Missing,       // the row points at the credential store, which has no secret for it
    SignInExpired, // an OAuth account whose provider no longer takes its sign-in
};

// A mail account as the view holds it. `password` is the plain password for
// the mail commands; it is never shown.
struct MailAccount
{
    QString id;
    QString email;
    QString displayName; // empty when the column is null
    QString imapHost;
    int imapPort = 993;
    QString smtpHost; // empty when null or empty
    int smtpPort = 587;
    QString username;
    QString password;
    QString color = QStringLiteral("#3b82f6");
    QString storedPassword; // the column as stored (marker or an older plain password)
    PasswordState passwordState = PasswordState::Plain;
    // "google" or "microsoft" when the account signs in with OAuth 2.0: then
    // `password` is empty and the mail commands get an access token instead.
    QString oauthProvider;

    static constexpr std::array kColumns{"id",        "email",     "display_name", "imap_host", "imap_port",
                                         "smtp_host", "smtp_port", "username",     "password",  "color"};
    static MailAccount fromRow(const Db::Row &row);

    // The panel's label: display name, else the e-mail.
    QString label() const { return displayName.isEmpty() ? email : displayName; }
    bool usesOAuth() const { return !oauthProvider.isEmpty(); }
    // The four connection keys every mail command but sending takes.
    QJsonObject connection() const;
};

// One mailbox of an account, as `mail_list_folders` answers it.
struct MailFolder
{
    QString name;
    QString path;
    QString folderType;
    QString delimiter = QString(); // the server's hierarchy delimiter; empty when unknown

    static MailFolder fromJson(const QJsonObject &object);
};

// One row of a message list. In the unified view the row also carries its
// account and folder.
struct MessageHeader
{
    quint32 uid = 0;
    QString subject;
    QString fromName;
    QString fromEmail;
    QString date;
    bool isRead = false;
    bool isFlagged = false;
    QString accountId;
    QString accountEmail;
    QString folderPath;

    static MessageHeader fromJson(const QJsonObject &object);
};

// Identifies a row of the shown list: the UID, and in the unified list also
// the account (two accounts may use the same UID).
struct MessageKey
{
    QString accountId; // empty in a folder list or search result
    quint32 uid = 0;

    bool operator==(const MessageKey &) const = default;
};

inline size_t qHash(const MessageKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.accountId, key.uid);
}

inline MessageKey keyOf(const MessageHeader &header)
{
    return MessageKey{header.accountId, header.uid};
}

// An image part that the HTML body shows through a "cid:" link.
struct InlineImage
{
    QString contentId;
    QString mimeType;
    QByteArray data;
};

// A file that came with a message, or one attached in the composer.
struct Attachment
{
    QString name;
    qint64 size = 0;  // bytes
    QString mimeType; // "application/octet-stream" when the type is unknown
    QString data;     // standard Base64
};

// A whole message as `mail_fetch_body` answers it.
struct MessageBody
{
    quint32 uid = 0;
    QString subject;
    QString fromName;
    QString fromEmail;
    QString toAddresses;
    QString ccAddresses;
    QString date;
    QString bodyText;
    QString bodyHtml;
    QString messageId; // with its angle brackets; empty when the message has none
    QList<InlineImage> inlineImages;
    QList<Attachment> attachments; // the files, in the order of the message

    static MessageBody fromJson(const QJsonObject &object);
};

// A page of a message list and the total it was cut from.
struct MessagePage
{
    QList<MessageHeader> messages;
    int total = 0;
};

} // namespace MailView

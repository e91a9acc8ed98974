#pragma once

#include "db/row.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <array>

namespace MailView {

// How the password of an account row reached the view.
enum class PasswordState {
    Keyring, // read from the OS credential store
    Plain,   // an older row that still holds the password itself
    Missing, // the row points at the credential store, which has no secret for it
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

    static constexpr std::array kColumns{"id",        "email",     "display_name", "imap_host", "imap_port",
                                         "smtp_host", "smtp_port", "username",     "password",  "color"};
    static MailAccount fromRow(const Db::Row &row);

    // The panel's label: display name, else the e-mail.
    QString label() const { return displayName.isEmpty() ? email : displayName; }
    // The four connection keys every mail command but sending takes.
    QJsonObject connection() const;
};

// One mailbox of an account, as `mail_list_folders` answers it.
struct MailFolder
{
    QString name;
    QString path;
    QString folderType;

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

// A page of a message list and the total it was cut from.
struct MessagePage
{
    QList<MessageHeader> messages;
    int total = 0;
};

} // namespace MailView

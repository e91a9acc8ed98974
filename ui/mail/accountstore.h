#pragma once

#include "db/partialupdate.h"
#include "mail/records.h"
#include "mail/secretstore.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace MailView {

// The form of the add and settings dialogs.
struct AccountFields
{
    QString email;
    QString displayName; // stored as NULL when empty
    QString imapHost;
    int imapPort = 993;
    QString smtpHost; // "" when absent
    int smtpPort = 587;
    QString password; // settings: empty keeps the stored one
};

// The columns an account update may change, in statement order.
struct AccountPatch
{
    static constexpr const char *kTable = "mail_accounts";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> email;
    Db::SetNullable<QString> displayName;
    Db::Set<QString> imapHost;
    Db::Set<int> imapPort;
    Db::Set<QString> smtpHost;
    Db::Set<int> smtpPort;
    Db::Set<QString> username;
    Db::Set<QString> password;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("email", email);
        update.set("display_name", displayName);
        update.set("imap_host", imapHost);
        update.set("imap_port", imapPort);
        update.set("smtp_host", smtpHost);
        update.set("smtp_port", smtpPort);
        update.set("username", username);
        update.set("password", password);
    }
};

// The signed-in user's mail accounts in `mail_accounts`, with the passwords
// in the OS credential store: the column keeps only SecretStore::kMarker.
class AccountStore final
{
public:
    AccountStore(Db::Database &db, SecretStore &secrets) : m_db(db), m_secrets(secrets) {}

    // In list order; each with its plain password (or PasswordState::Missing).
    QCoro::Task<QList<MailAccount>> listAccounts(QString userId);
    // Stores the secret first: without a credential store nothing is written.
    // Answers the new id.
    QCoro::Task<QString> addAccount(QString userId, AccountFields fields);
    // An account that signs in with OAuth 2.0 at `provider`: the tokens go
    // to the credential store in place of a password (fields.password is
    // not used).
    QCoro::Task<QString> addOAuthAccount(QString userId, AccountFields fields, QString provider,
                                         QString tokenSecret);
    // `current` is the account as listed: an older plain password is moved to
    // the credential store now even when the form leaves the password empty.
    QCoro::Task<void> updateAccount(MailAccount current, AccountFields fields);
    QCoro::Task<void> removeAccount(QString accountId);

private:
    QCoro::Task<QString> insertAccount(QString userId, AccountFields fields, QString secret, QString column);

    Db::Database &m_db;
    SecretStore &m_secrets;
};

// The patch that saving the settings form makes (password left out when
// neither typed nor still held in the clear).
AccountPatch settingsPatch(const MailAccount &current, const AccountFields &fields);

} // namespace MailView

#include "mail/accountstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "mail/oauthtokens.h"

namespace MailView {

using Common::sqlValues;
using Common::textOrNull;

namespace {

QString marker()
{
    return QString::fromLatin1(SecretStore::kMarker);
}

Db::Params insertValues(const QString &id, const QString &userId, const AccountFields &f,
                        const QString &column)
{
    const QString now = Db::nowIso();
    return sqlValues(id, userId, f.email, textOrNull(f.displayName), f.imapHost, f.imapPort, f.smtpHost,
                     f.smtpPort, f.email, column, now, now);
}

} // namespace

AccountPatch settingsPatch(const MailAccount &current, const AccountFields &fields)
{
    AccountPatch patch;
    patch.email = fields.email;
    patch.displayName =
        fields.displayName.isEmpty() ? std::optional<QString>() : std::optional(fields.displayName);
    patch.imapHost = fields.imapHost;
    patch.imapPort = fields.imapPort;
    patch.smtpHost = fields.smtpHost;
    patch.smtpPort = fields.smtpPort;
    patch.username = fields.email;
    if (!current.usesOAuth() && (!fields.password.isEmpty() || current.passwordState == PasswordState::Plain))
        patch.password = marker();
    return patch;
}

QCoro::Task<QList<MailAccount>> AccountStore::listAccounts(QString userId)
{
    // Locals, not members: the store's owner may be gone when the secrets come back.
    SecretStore secrets = m_secrets;
    QList<MailAccount> accounts = co_await m_db.select<MailAccount>(
        QStringLiteral("SELECT * FROM mail_accounts WHERE user_id = $1 ORDER BY sort_order, created_at"),
        sqlValues(userId));
    for (MailAccount &account : accounts) {
        if (account.storedPassword != marker() && !account.usesOAuth())
            continue;
        std::optional<QString> secret;
        try {
            secret = co_await secrets.read(account.id);
        } catch (const std::exception &) {
            secret.reset(); // no credential store: the account shows its missing password
        }
        if (account.usesOAuth()) {
            // The tokens stay with the token keeper; a missing or damaged
            // record needs a new sign-in.
            account.passwordState = secret && OAuthTokens::fromSecret(*secret) ? PasswordState::Keyring
                                                                               : PasswordState::SignInExpired;
            continue;
        }
        account.passwordState = secret ? PasswordState::Keyring : PasswordState::Missing;
        account.password = secret.value_or(QString());
    }
    co_return accounts;
}

QCoro::Task<QString> AccountStore::addAccount(QString userId, AccountFields fields)
{
    co_return co_await insertAccount(userId, fields, fields.password, marker());
}

QCoro::Task<QString> AccountStore::addOAuthAccount(QString userId, AccountFields fields, QString provider,
                                                   QString tokenSecret)
{
    co_return co_await insertAccount(userId, fields, tokenSecret, SecretStore::oauthMarker(provider));
}

QCoro::Task<QString> AccountStore::insertAccount(QString userId, AccountFields fields, QString secret,
                                                 QString column)
{
    const QString id = Db::newId();
    SecretStore secrets = m_secrets;
    Db::Database &db = m_db;
    co_await secrets.write(id, secret);
    const Db::Params values = insertValues(id, userId, fields, column);
    std::exception_ptr failure;
    try {
        co_await db.execute(
            QStringLiteral(
                "INSERT INTO mail_accounts (id, user_id, email, display_name, imap_host, imap_port, "
                "smtp_host, smtp_port, username, password, created_at, updated_at) VALUES "
                "($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12)"),
            values);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Leave no orphaned secret behind a row that was never written.
        co_await secrets.remove(id);
        std::rethrow_exception(failure);
    }
    co_return id;
}

QCoro::Task<void> AccountStore::updateAccount(MailAccount current, AccountFields fields)
{
    const AccountPatch patch = settingsPatch(current, fields);
    Db::Database &db = m_db;
    if (patch.password) {
        const QString secret = fields.password.isEmpty() ? current.storedPassword : fields.password;
        co_await m_secrets.write(current.id, secret);
    }
    const auto statement = Db::buildUpdate(patch, current.id, Db::nowIso());
    if (statement)
        co_await db.execute(statement->sql, statement->values);
}

QCoro::Task<void> AccountStore::removeAccount(QString accountId)
{
    SecretStore secrets = m_secrets;
    co_await m_db.execute(QStringLiteral("DELETE FROM mail_accounts WHERE id = $1"), sqlValues(accountId));
    try {
        co_await secrets.remove(accountId);
    } catch (const std::exception &) {
        // The row is gone; a secret the store cannot delete now is harmless
        // without its row and no reason to report the removal as failed.
    }
}

} // namespace MailView

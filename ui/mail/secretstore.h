#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

namespace MailView {

// The account passwords in the OS credential store (Secret Service through
// QtKeychain), one secret per account id. The database then holds only
// `kMarker` in the password column.
class SecretStore
{
public:
    // What the password column holds once the credential store has the secret.
    static constexpr const char *kMarker = "keyring:quillnest-mail";
    // What it holds for an account that signs in with OAuth 2.0: the marker
    // names the provider, and the secret is the account's tokens.
    static QString oauthMarker(const QString &provider);
    // The provider of an OAuth marker; nothing for any other column value.
    static std::optional<QString> oauthProviderOf(const QString &column);
    // The message shown when no credential store answers.
    static QString unavailableMessage();

    explicit SecretStore(QString service = QStringLiteral("Quillnest Mail")) : m_service(std::move(service))
    {
    }

    // Throws std::runtime_error with `unavailableMessage()` when the credential
    // store cannot be reached or refuses.
    QCoro::Task<void> write(QString accountId, QString password);
    // nullopt when the store has no secret for the account; throws as `write`.
    QCoro::Task<std::optional<QString>> read(QString accountId);
    // A missing secret is not an error.
    QCoro::Task<void> remove(QString accountId);

private:
    QString m_service;
};

} // namespace MailView

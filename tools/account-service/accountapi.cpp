#include "accountapi.h"

#include "accountstore.h"
#include "apierror.h"
#include "passwordhasher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <sodium.h>

#include <functional>

namespace Accounts {

namespace {

// Same minimum as the sign-in and settings forms; counted in characters
// (Unicode code points), not bytes.
constexpr qsizetype kMinPasswordLength = 6;
// Longest name and e-mail address, in characters: a name is shown in the
// app and returned on every sign-in; 320 is the longest address mail allows.
constexpr qsizetype kMaxNameLength = 200;
constexpr qsizetype kMaxEmailLength = 320;
constexpr size_t kIdBytes = 16;

const QString kBadCredentials = QStringLiteral("Invalid email or password");

QJsonObject parseObject(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw ApiError(400, QStringLiteral("Request body must be a JSON object"));
    return document.object();
}

QString stringField(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw ApiError(400, QStringLiteral("Missing field \"%1\"").arg(key));
    if (!it->isString())
        throw ApiError(400, QStringLiteral("Field \"%1\" must be a string").arg(key));
    return it->toString();
}

void requireNonEmpty(const QString &value, const QString &label)
{
    if (value.isEmpty())
        throw ApiError(400, QStringLiteral("%1 is required").arg(label));
}

void requireMaxLength(const QString &value, const QString &label, qsizetype limit)
{
    if (value.toUcs4().size() > limit)
        throw ApiError(400, QStringLiteral("%1 must be at most %2 characters").arg(label).arg(limit));
}

void requireMinLength(const QString &password, const QString &label)
{
    if (password.toUcs4().size() < kMinPasswordLength)
        throw ApiError(
            400, QStringLiteral("%1 must be at least %2 characters").arg(label).arg(kMinPasswordLength));
}

QString newUserId()
{
    unsigned char bytes[kIdBytes];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

Reply userReply(int status, const StoredUser &user)
{
    const QJsonObject object{{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), user.id},
                                                                  {QStringLiteral("name"), user.name},
                                                                  {QStringLiteral("email"), user.email}}}};
    return Reply{status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

// Looks the account up and checks its password; unknown e-mail and wrong
// password end the same way after the same amount of hashing work.
StoredUser authenticate(AccountStore &store, const PasswordHasher &hasher, const QString &email,
                        const QString &password)
{
    const std::optional<StoredUser> user = store.findByEmail(email);
    if (!user) {
        hasher.verifyAgainstDummy(password.toUtf8());
        throw ApiError(401, kBadCredentials);
    }
    if (!hasher.verify(user->passwordHash, password.toUtf8()))
        throw ApiError(401, kBadCredentials);
    return *user;
}

Reply guarded(const std::function<Reply()> &handler)
{
    try {
        return handler();
    } catch (const ApiError &e) {
        return AccountApi::error(e.status(), e.message());
    }
}

} // namespace

AccountApi::AccountApi(AccountStore &store, const PasswordHasher &hasher) : m_store(store), m_hasher(hasher)
{
}

Reply AccountApi::error(int status, const QString &message)
{
    const QJsonObject object{{QStringLiteral("error"), message}};
    return Reply{status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

Reply AccountApi::registerUser(const QByteArray &body) const
{
    return guarded([&] {
        const QJsonObject request = parseObject(body);
        // Pasted names and addresses often carry spaces at either end.
        const QString name = stringField(request, QStringLiteral("name")).trimmed();
        const QString email = stringField(request, QStringLiteral("email")).trimmed();
        const QString password = stringField(request, QStringLiteral("password"));
        requireNonEmpty(name, QStringLiteral("Name"));
        requireNonEmpty(email, QStringLiteral("Email"));
        requireMaxLength(name, QStringLiteral("Name"), kMaxNameLength);
        requireMaxLength(email, QStringLiteral("Email"), kMaxEmailLength);
        requireMinLength(password, QStringLiteral("Password"));

        const QString taken = QStringLiteral("An account with this email already exists");
        // Checked before hashing so a repeated sign-up costs no Argon2 work;
        // insert() still catches a registration racing this one.
        if (m_store.findByEmail(email))
            throw ApiError(409, taken);
        const StoredUser user{newUserId(), name, email, m_hasher.hash(password.toUtf8())};
        if (!m_store.insert(user))
            throw ApiError(409, taken);
        return userReply(201, user);
    });
}

Reply AccountApi::login(const QByteArray &body) const
{
    return guarded([&] {
        const QJsonObject request = parseObject(body);
        const QString email = stringField(request, QStringLiteral("email")).trimmed();
        const QString password = stringField(request, QStringLiteral("password"));
        return userReply(200, authenticate(m_store, m_hasher, email, password));
    });
}

Reply AccountApi::changePassword(const QByteArray &body) const
{
    return guarded([&] {
        const QJsonObject request = parseObject(body);
        const QString email = stringField(request, QStringLiteral("email")).trimmed();
        const QString currentPassword = stringField(request, QStringLiteral("currentPassword"));
        const QString newPassword = stringField(request, QStringLiteral("newPassword"));
        requireMinLength(newPassword, QStringLiteral("New password"));

        const StoredUser user = authenticate(m_store, m_hasher, email, currentPassword);
        if (!m_store.replacePasswordHash(email, user.passwordHash, m_hasher.hash(newPassword.toUtf8())))
            throw ApiError(401, kBadCredentials); // changed by a racing request meanwhile
        return Reply{200, QByteArrayLiteral("{\"ok\":true}")};
    });
}

} // namespace Accounts

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

struct sqlite3;

namespace Accounts {

// The form an address is matched in.
QString emailKey(const QString &email);

struct StoredUser
{
    QString id;
    QString name;
    QString email;
    QByteArray passwordHash;
};

// A database failure (open, schema, statement); the text names the SQLite error.
class StoreError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The service's own users table in one SQLite file. An e-mail address is
// stored as it was registered and matched case-insensitively, through a
// lower-cased key that is unique: "ANN@Example.COM" finds ann@example.com and
// cannot register beside it. Safe to call from several threads: one
// connection, one statement sequence at a time.
class AccountStore final
{
public:
    // Opens or creates the file and its schema; throws StoreError.
    explicit AccountStore(const QString &path);
    ~AccountStore();
    AccountStore(const AccountStore &) = delete;
    AccountStore &operator=(const AccountStore &) = delete;

    std::optional<StoredUser> findByEmail(const QString &email);

    // False when the e-mail address is taken already (nothing is written then).
    bool insert(const StoredUser &user);

    // Replaces the hash only while it is still expectedHash, so two changes
    // racing on one account cannot both succeed. False when nothing changed.
    bool replacePasswordHash(const QString &email, const QByteArray &expectedHash, const QByteArray &newHash);

private:
    struct Closer
    {
        void operator()(sqlite3 *db) const;
    };
    void createSchema();
    void addEmailKeys();

    std::unique_ptr<sqlite3, Closer> m_db;
    std::mutex m_mutex;
};

} // namespace Accounts

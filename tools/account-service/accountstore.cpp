#include "accountstore.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSet>

#include <cstdio>

namespace Accounts {

namespace {

constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 5000;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}

Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        fail(db, "preparing a statement failed");
    return Statement(raw);
}

void bindText(sqlite3 *db, sqlite3_stmt *statement, int index, const QByteArray &utf8)
{
    if (sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db, "binding a value failed");
}

QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArray(text, sqlite3_column_bytes(statement, column));
}

void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("setting up the database failed: " + text);
    }
}

} // namespace

void AccountStore::Closer::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

AccountStore::AccountStore(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        const std::string reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw StoreError("cannot open database " + path.toStdString() + ": " + reason);
    }
    sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db.get(), 1);
    createSchema();
}

AccountStore::~AccountStore() = default;

void AccountStore::createSchema()
{
    exec(m_db.get(), "PRAGMA journal_mode=WAL");
    auto version = prepare(m_db.get(), "PRAGMA user_version");
    if (sqlite3_step(version.get()) != SQLITE_ROW)
        fail(m_db.get(), "reading the schema version failed");
    const int current = sqlite3_column_int(version.get(), 0);
    version.reset();
    if (current > kSchemaVersion)
        throw StoreError("the database was made by a newer version of this service");
    if (current == kSchemaVersion)
        return;
    if (current == 0) {
        exec(m_db.get(), "BEGIN;"
                         "CREATE TABLE IF NOT EXISTS users ("
                         "  id TEXT PRIMARY KEY NOT NULL,"
                         "  name TEXT NOT NULL,"
                         "  email TEXT NOT NULL UNIQUE,"
                         "  password_hash TEXT NOT NULL,"
                         "  created_at TEXT NOT NULL"
                         ");"
                         "PRAGMA user_version = 1;COMMIT;");
    }
    addEmailKeys();
}

// Version 2: the case-insensitive key. Rows of version 1 that differ only in
// case keep the key for the oldest account; the later ones are reported and
// can no longer sign in until one of them is removed.
void AccountStore::addEmailKeys()
{
    try {
        exec(m_db.get(), "BEGIN IMMEDIATE;ALTER TABLE users ADD COLUMN email_key TEXT;");
        auto rows = prepare(m_db.get(), "SELECT id, email FROM users ORDER BY created_at, id");
        auto update = prepare(m_db.get(), "UPDATE users SET email_key = ?1 WHERE id = ?2");
        QSet<QString> taken;
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            const QString id = QString::fromUtf8(columnBytes(rows.get(), 0));
            const QString email = QString::fromUtf8(columnBytes(rows.get(), 1));
            const QString key = emailKey(email);
            if (taken.contains(key)) {
                std::fprintf(
                    stderr,
                    "account %s (%s) differs only in letter case from an older one; it cannot sign in\n",
                    qPrintable(id), qPrintable(email));
                continue;
            }
            taken.insert(key);
            sqlite3_reset(update.get());
            bindText(m_db.get(), update.get(), 1, key.toUtf8());
            bindText(m_db.get(), update.get(), 2, id.toUtf8());
            if (sqlite3_step(update.get()) != SQLITE_DONE)
                fail(m_db.get(), "adding e-mail keys failed");
        }
        rows.reset();
        update.reset();
        exec(m_db.get(), "CREATE UNIQUE INDEX users_email_key ON users (email_key);"
                         "PRAGMA user_version = 2;COMMIT;");
    } catch (...) {
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QString emailKey(const QString &email)
{
    return email.toLower();
}

std::optional<StoredUser> AccountStore::findByEmail(const QString &email)
{
    const std::lock_guard lock(m_mutex);
    auto statement =
        prepare(m_db.get(), "SELECT id, name, email, password_hash FROM users WHERE email_key = ?1");
    bindText(m_db.get(), statement.get(), 1, emailKey(email).toUtf8());
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        fail(m_db.get(), "looking up an account failed");
    return StoredUser{QString::fromUtf8(columnBytes(statement.get(), 0)),
                      QString::fromUtf8(columnBytes(statement.get(), 1)),
                      QString::fromUtf8(columnBytes(statement.get(), 2)), columnBytes(statement.get(), 3)};
}

bool AccountStore::insert(const StoredUser &user)
{
    const std::lock_guard lock(m_mutex);
    auto statement =
        prepare(m_db.get(), "INSERT INTO users (id, name, email, password_hash, created_at, email_key)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    bindText(m_db.get(), statement.get(), 1, user.id.toUtf8());
    bindText(m_db.get(), statement.get(), 2, user.name.toUtf8());
    bindText(m_db.get(), statement.get(), 3, user.email.toUtf8());
    bindText(m_db.get(), statement.get(), 4, user.passwordHash);
    bindText(m_db.get(), statement.get(), 5,
             QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8());
    bindText(m_db.get(), statement.get(), 6, emailKey(user.email).toUtf8());
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE)
        return true;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // Only the e-mail can clash: ids are 128 random bits.
        return false;
    }
    fail(m_db.get(), "storing an account failed");
}

bool AccountStore::replacePasswordHash(const QString &email, const QByteArray &expectedHash,
                                       const QByteArray &newHash)
{
    const std::lock_guard lock(m_mutex);
    auto statement = prepare(m_db.get(), "UPDATE users SET password_hash = ?1"
                                         " WHERE email_key = ?2 AND password_hash = ?3");
    bindText(m_db.get(), statement.get(), 1, newHash);
    bindText(m_db.get(), statement.get(), 2, emailKey(email).toUtf8());
    bindText(m_db.get(), statement.get(), 3, expectedHash);
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        fail(m_db.get(), "changing a password failed");
    return sqlite3_changes(m_db.get()) == 1;
}

} // namespace Accounts

#pragma once

#include <QByteArray>

namespace Accounts {

// Argon2id password hashes in libsodium's self-describing string form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), so the cost parameters
// travel with each hash and can be raised later without a schema change.
class PasswordHasher final
{
public:
    // Initialises libsodium; throws std::runtime_error when it cannot.
    PasswordHasher();

    // Throws std::runtime_error when the hash cannot be computed (out of memory).
    QByteArray hash(const QByteArray &password) const;

    bool verify(const QByteArray &storedHash, const QByteArray &password) const;

    // Spends the same work as verify() for an e-mail that has no account, so the
    // answer time does not tell which e-mail addresses are registered.
    void verifyAgainstDummy(const QByteArray &password) const;

private:
    QByteArray m_dummyHash;
};

} // namespace Accounts

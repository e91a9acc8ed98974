#include "passwordhasher.h"

#include <sodium.h>

#include <stdexcept>

namespace Accounts {

namespace {

// libsodium's interactive limits: 2 passes over 64 MiB, a fraction of a
// second per hash on a desktop machine.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

PasswordHasher::PasswordHasher()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    m_dummyHash = hash(QByteArrayLiteral("no account has this password"));
}

QByteArray PasswordHasher::hash(const QByteArray &password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.constData(), static_cast<unsigned long long>(password.size()),
                          kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QByteArray(out);
}

bool PasswordHasher::verify(const QByteArray &storedHash, const QByteArray &password) const
{
    // crypto_pwhash_str_verify wants a NUL-terminated string; QByteArray's data is.
    return crypto_pwhash_str_verify(storedHash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

void PasswordHasher::verifyAgainstDummy(const QByteArray &password) const
{
    verify(m_dummyHash, password);
}

} // namespace Accounts

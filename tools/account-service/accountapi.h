#pragma once

#include <QByteArray>

namespace Accounts {

class AccountStore;
class PasswordHasher;

// One HTTP answer: status and a JSON body.
struct Reply
{
    int status = 200;
    QByteArray body;
};

// The account endpoints, independent of the HTTP server: each takes the raw
// request body and gives the answer. Wrong passwords and unknown e-mail
// addresses get the same status and text, so the service never tells which
// addresses have accounts (except through registration's 409, which the
// sign-up form needs).
class AccountApi final
{
public:
    AccountApi(AccountStore &store, const PasswordHasher &hasher);

    // {"name","email","password"} -> 201 {"user":{...}}
    Reply registerUser(const QByteArray &body) const;
    // {"email","password"} -> 200 {"user":{...}}
    Reply login(const QByteArray &body) const;
    // {"email","currentPassword","newPassword"} -> 200 {"ok":true}
    Reply changePassword(const QByteArray &body) const;

    static Reply error(int status, const QString &message);

private:
    AccountStore &m_store;
    const PasswordHasher &m_hasher;
};

} // namespace Accounts

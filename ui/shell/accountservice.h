#pragma once

#include "shell/httpclient.h"

#include <QCoroTask>
#include <QString>
#include <stdexcept>

namespace Host {
class CommandBridge;
}

namespace Shell {

// The account the account service vouched for. Its own id is checked for
// presence and then dropped: the local users row has an id of its own.
struct AccountRecord
{
    QString name;
    QString email;
};

// A refusal or an unusable answer of the account service, with the text the
// user sees.
class AccountError final : public std::runtime_error
{
public:
    enum class Kind {
        Refused,              // the service's own answer
        Unreachable,          // no answer: the service is down or the network is
        WrongCurrentPassword, // a password change with a wrong current password
    };

    explicit AccountError(const QString &message, Kind kind = Kind::Refused)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
    {
    }
    const QString &message() const noexcept { return m_message; }
    Kind kind() const noexcept { return m_kind; }

    static QString unreachableMessage()
    {
        return QStringLiteral("Cannot reach the account service. Check your connection and try again.");
    }
    static QString wrongCurrentPasswordMessage()
    {
        return QStringLiteral("The current password is not correct");
    }

private:
    QString m_message;
    Kind m_kind;
};

// The account service's base URL: $QUILLNEST_ACCOUNT_URL when set, else the
// address the build was configured with.
QString accountServiceUrl();

// Reads a sign-in or registration answer: the account on a 2xx answer with
// a user that has an id; otherwise throws AccountError with the service's
// `error`, "Authentication failed", "Invalid response" or "Invalid user data".
AccountRecord accountFromResponse(const HttpResponse &response);

// Reads a password-change answer; throws AccountError on anything but 2xx.
void checkPasswordChanged(const HttpResponse &response);

// The three calls of the account service. The service's refusals and a
// service that cannot be reached arrive as AccountError (the transport's
// detail goes to the log); a URL outside the HTTP scope as Bridge::BridgeError.
// The password is only ever part of the request body.
class AccountService final
{
public:
    AccountService(Host::CommandBridge &bridge, QString baseUrl = accountServiceUrl());

    QCoro::Task<AccountRecord> signIn(QString email, QString password);
    QCoro::Task<AccountRecord> registerAccount(QString name, QString email, QString password);
    QCoro::Task<void> changePassword(QString email, QString currentPassword, QString newPassword);

    const QString &baseUrl() const { return m_baseUrl; }

private:
    QCoro::Task<HttpResponse> post(QString path, QByteArray body);

    Host::CommandBridge &m_bridge;
    QString m_baseUrl;
};

} // namespace Shell

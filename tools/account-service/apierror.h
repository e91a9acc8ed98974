#pragma once

#include <QString>

#include <stdexcept>

namespace Accounts {

// A request that cannot be served: the HTTP status and the text that the
// client shows to the user as it comes.
class ApiError final : public std::runtime_error
{
public:
    ApiError(int status, const QString &message)
        : std::runtime_error(message.toStdString()), m_status(status), m_message(message)
    {
    }

    int status() const { return m_status; }
    const QString &message() const { return m_message; }

private:
    int m_status = 500;
    QString m_message;
};

} // namespace Accounts

#pragma once

#include <QString>
#include <exception>

namespace Bridge {

// The one error string a bridge call fails with. Handlers throw it; the
// caller of Bridge::invoke catches it and shows message() as it comes.
class BridgeError final : public std::exception
{
public:
    explicit BridgeError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace Bridge

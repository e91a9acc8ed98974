#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace Mail {

// Raised for text that cannot travel in an IMAP quoted string; what() is the
// full description ("Invalid character in input: " and the character).
class InvalidInputError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// `text` as an IMAP quoted string: UTF-8, backslash and double quote escaped
// with a backslash. A line break or NUL cannot be quoted and is refused before
// anything reaches the server.
QByteArray imapQuoted(const QString &text);

} // namespace Mail

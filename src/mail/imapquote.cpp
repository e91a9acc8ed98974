#include "mail/imapquote.h"

namespace Mail {

QByteArray imapQuoted(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        if (c == '\r' || c == '\n' || c == '\0')
            throw InvalidInputError("Invalid character in input: " + std::string(1, c));
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace Mail

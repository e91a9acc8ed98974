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
            // The character itself follows the prefix; a NUL would cut the text short, so it is named.
            throw InvalidInputError(std::string("Invalid character in input: ") +
                                    (c == '\0' ? std::string("\\0") : std::string(1, c)));
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace Mail

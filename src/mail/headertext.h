#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Mail {

// Header values as they arrive: folded, with RFC 2047 encoded words in any
// charset and, from careless mailers, raw 8-bit text.
//
// Every encoded word is decoded on its own (a base64 word's "=" padding ends
// that word only), then the bytes of adjacent words in the same charset are
// joined before conversion, so a character split across two words survives.
// White space between two encoded words is dropped (RFC 2047 6.2); other
// text is kept as it stands.
QString decodeHeaderText(QByteArrayView raw);

// Bytes in an unknown charset: UTF-8 when they are valid UTF-8, else
// Latin-1, which maps every byte to a character.
QString textFromUnknownBytes(const QByteArray &bytes);

// Bytes in `charset` converted to text; null when the charset is unknown or
// the bytes are not valid in it.
QString textFromCharset(const QByteArray &bytes, const QByteArray &charset);

} // namespace Mail

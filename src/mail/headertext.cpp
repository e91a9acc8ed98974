#include "mail/headertext.h"

#include "mail/gmimeptr.h"

#include <QList>
#include <QStringDecoder>
#include <optional>

namespace Mail {

QString textFromUnknownBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString textFromCharset(const QByteArray &bytes, const QByteArray &charset)
{
    ensureGMimeReady();
    // GMime knows the aliases mailers use ("ks_c_5601-1987", "latin1", ...).
    const char *name = g_mime_charset_iconv_name(charset.constData());
    gsize written = 0;
    GError *error = nullptr;
    const GCharPtr converted(
        g_convert(bytes.constData(), bytes.size(), "UTF-8", name, nullptr, &written, &error));
    if (error) {
        g_error_free(error);
        return {};
    }
    if (!converted)
        return {};
    return QString::fromUtf8(converted.get(), static_cast<qsizetype>(written));
}

namespace {

struct EncodedWord
{
    QByteArray charset;
    QByteArray bytes;
    qsizetype length = 0; // characters of the raw text it took
};

// Q encoding: "_" is a space, "=XX" a byte in hex.
QByteArray decodeQ(QByteArrayView text)
{
    QByteArray spaced = text.toByteArray();
    spaced.replace('_', ' ');
    return QByteArray::fromPercentEncoding(spaced, '=');
}

// "=?charset?B|Q?text?=" at `from`; nullopt when the text there is not a
// well-formed encoded word (it is then kept as plain text).
std::optional<EncodedWord> encodedWordAt(QByteArrayView raw, qsizetype from)
{
    if (!raw.sliced(from).startsWith("=?"))
        return std::nullopt;
    const qsizetype charsetEnd = raw.indexOf('?', from + 2);
    if (charsetEnd < 0 || charsetEnd == from + 2 || charsetEnd + 2 >= raw.size() ||
        raw[charsetEnd + 2] != '?')
        return std::nullopt;
    const char encoding = raw[charsetEnd + 1];
    const qsizetype textStart = charsetEnd + 3;
    const qsizetype end = raw.indexOf("?=", textStart);
    if (end < 0)
        return std::nullopt;
    const QByteArrayView text = raw.sliced(textStart, end - textStart);
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return std::nullopt;
    }
    EncodedWord word;
    word.charset = raw.sliced(from + 2, charsetEnd - from - 2).toByteArray();
    // RFC 2231 adds a language: "UTF-8*en".
    if (const qsizetype star = word.charset.indexOf('*'); star >= 0)
        word.charset.truncate(star);
    if (encoding == 'B' || encoding == 'b') {
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        word.bytes = *decoded;
    } else if (encoding == 'Q' || encoding == 'q') {
        word.bytes = decodeQ(text);
    } else {
        return std::nullopt;
    }
    word.length = end + 2 - from;
    return word;
}

bool isBlank(QByteArrayView text)
{
    for (const char c : text) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

// One run of encoded words in one charset, converted as a whole.
QString convertRun(const QByteArray &bytes, const QByteArray &charset)
{
    const QString text = textFromCharset(bytes, charset);
    return text.isNull() ? textFromUnknownBytes(bytes) : text;
}

} // namespace

QString decodeHeaderText(QByteArrayView raw)
{
    // Unfolding removes the line breaks only; the white space after them stays.
    QByteArray unfolded;
    unfolded.reserve(raw.size());
    for (const char c : raw) {
        if (c != '\r' && c != '\n')
            unfolded += c;
    }
    const QByteArrayView text(unfolded);

    QString out;
    QByteArray plain;      // raw text waiting to be added
    QByteArray runBytes;   // bytes of the current run of encoded words
    QByteArray runCharset; // its charset
    const auto flushRun = [&] {
        if (!runBytes.isEmpty() || !runCharset.isEmpty())
            out += convertRun(runBytes, runCharset);
        runBytes.clear();
        runCharset.clear();
    };
    bool lastWasWord = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (const auto word = encodedWordAt(text, i)) {
            if (!(lastWasWord && isBlank(plain))) {
                flushRun();
                out += textFromUnknownBytes(plain);
            } else if (word->charset.compare(runCharset, Qt::CaseInsensitive) != 0) {
                flushRun();
            }
            plain.clear();
            if (runCharset.isEmpty())
                runCharset = word->charset;
            runBytes += word->bytes;
            lastWasWord = true;
            i += word->length;
            continue;
        }
        plain += text[i];
        ++i;
    }
    flushRun();
    out += textFromUnknownBytes(plain);
    return out.trimmed();
}

} // namespace Mail

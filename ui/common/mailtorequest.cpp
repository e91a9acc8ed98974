#include "common/mailtorequest.h"

#include <QByteArray>

namespace Common {

namespace {

const QLatin1String kScheme("mailto:");

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding as RFC 3986 defines it; '+' is a plus sign in mailto:
// links, not a space.
QString percentDecoded(const QByteArray &encoded)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) == '%' && i + 2 < encoded.size()) {
            const int high = hexValue(encoded.at(i + 1));
            const int low = hexValue(encoded.at(i + 2));
            if (high >= 0 && low >= 0) {
                bytes.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.append(encoded.at(i));
    }
    return QString::fromUtf8(bytes);
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
}

// Addresses never hold controls or invisible formatting characters (such as
// the right-to-left override, which could make one address look like another).
QString cleanAddress(const QString &text)
{
    QString clean;
    for (const QChar c : text) {
        if (!isControl(c) && c.category() != QChar::Other_Format)
            clean.append(c);
    }
    return clean.trimmed();
}

QString cleanSubject(const QString &text)
{
    QString clean;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // the "\n" that follows becomes the one space
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            clean.append(QLatin1Char(' '));
        else if (!isControl(c))
            clean.append(c);
    }
    return clean;
}

QString cleanBody(const QString &text)
{
    QString clean;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            clean.append(QLatin1Char('\n'));
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || !isControl(c)) {
            clean.append(c);
        }
    }
    return clean;
}

// Splits an address list at commas outside double quotes (a quoted local
// part such as "a,b"@example.org holds a comma of its own).
QStringList splitAddresses(const QString &list)
{
    QStringList addresses;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < list.size()) {
            current.append(c);
            current.append(list.at(++i));
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            addresses.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    addresses.append(current);
    return addresses;
}

void addAddresses(QStringList &target, const QString &decodedList)
{
    for (const QString &raw : splitAddresses(decodedList)) {
        const QString address = cleanAddress(raw);
        if (!address.isEmpty() && !target.contains(address, Qt::CaseInsensitive))
            target.append(address);
    }
}

} // namespace

bool isMailtoUrl(const QString &text)
{
    return text.trimmed().startsWith(kScheme, Qt::CaseInsensitive);
}

std::optional<MailtoRequest> parseMailto(const QString &url, QString *error)
{
    const QByteArray text = url.trimmed().toUtf8();
    if (!isMailtoUrl(url)) {
        if (error)
            *error = QStringLiteral("not a mailto: link");
        return std::nullopt;
    }
    if (text.size() > kMaxMailtoBytes) {
        if (error)
            *error = QStringLiteral("the mailto: link is longer than %1 KiB").arg(kMaxMailtoBytes / 1024);
        return std::nullopt;
    }

    QByteArray rest = text.mid(kScheme.size());
    if (const qsizetype hash = rest.indexOf('#'); hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf('?');
    const QByteArray toPart = question >= 0 ? rest.left(question) : rest;
    const QByteArray query = question >= 0 ? rest.mid(question + 1) : QByteArray();

    MailtoRequest request;
    addAddresses(request.to, percentDecoded(toPart));
    bool haveSubject = false;
    bool haveBody = false;
    for (const QByteArray &field : query.split('&')) {
        const qsizetype equals = field.indexOf('=');
        if (equals <= 0)
            continue;
        const QString name = percentDecoded(field.left(equals)).toLower();
        const QString value = percentDecoded(field.mid(equals + 1));
        if (name == QLatin1String("to")) {
            addAddresses(request.to, value);
        } else if (name == QLatin1String("cc")) {
            addAddresses(request.cc, value);
        } else if (name == QLatin1String("bcc")) {
            addAddresses(request.bcc, value);
        } else if (name == QLatin1String("subject") && !haveSubject) {
            // The first of repeated fields counts, as for a message header.
            request.subject = cleanSubject(value);
            haveSubject = true;
        } else if (name == QLatin1String("body") && !haveBody) {
            request.body = cleanBody(value);
            haveBody = true;
        }
    }
    return request;
}

} // namespace Common

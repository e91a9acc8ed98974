#include "mail/mailboxname.h"

#include <QStringList>
#include <utility>

namespace Mail {

namespace {

// Decodes the base64 run of one "&...-" shift sequence into UTF-16 text.
bool decodeShifted(const QByteArray &run, QString *out)
{
    QByteArray standard = run;
    standard.replace(',', '/');
    const auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 2 != 0)
        return false;
    const QByteArray &bytes = decoded.decoded;
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        out->append(QChar(
            static_cast<char16_t>((static_cast<uchar>(bytes[i]) << 8) | static_cast<uchar>(bytes[i + 1]))));
    return true;
}

bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7e;
}

bool isValidModifiedUtf7(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isPrintableAscii(name[i]))
            return false;
        if (name[i] != QLatin1Char('&'))
            continue;
        const qsizetype end = name.indexOf(QLatin1Char('-'), i + 1);
        if (end < 0)
            return false;
        QString ignored;
        if (end > i + 1 && !decodeShifted(name.mid(i + 1, end - i - 1).toLatin1(), &ignored))
            return false;
        i = end;
    }
    return true;
}

// One run of characters that are not printable ASCII, as "&" + modified
// base64 of its UTF-16 + "-".
QString shiftedRun(const QString &run)
{
    QByteArray utf16;
    for (const QChar c : run) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xff));
    }
    QByteArray base64 = utf16.toBase64(QByteArray::OmitTrailingEquals);
    base64.replace('/', ',');
    return QLatin1Char('&') + QString::fromLatin1(base64) + QLatin1Char('-');
}

} // namespace

QString encodeMailboxName(const QString &name)
{
    if (isValidModifiedUtf7(name))
        return name;
    QString out;
    QString run;
    for (const QChar c : name) {
        if (isPrintableAscii(c)) {
            if (!run.isEmpty())
                out += shiftedRun(std::exchange(run, QString()));
            out += c == QLatin1Char('&') ? QStringLiteral("&-") : QString(c);
        } else {
            run += c;
        }
    }
    if (!run.isEmpty())
        out += shiftedRun(run);
    return out;
}

QString decodeMailboxName(const QByteArray &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (static_cast<uchar>(c) >= 0x80)
            return QString::fromUtf8(name);
        if (c != '&') {
            out.append(QLatin1Char(c));
            continue;
        }
        const qsizetype end = name.indexOf('-', i + 1);
        if (end < 0)
            return QString::fromUtf8(name);
        if (end == i + 1) {
            out.append(QLatin1Char('&'));
        } else if (!decodeShifted(name.mid(i + 1, end - i - 1), &out)) {
            return QString::fromUtf8(name);
        }
        i = end;
    }
    return out;
}

QByteArray lastNameSegment(const QByteArray &path, char delimiter)
{
    const char d = delimiter ? delimiter : '/';
    const qsizetype at = path.lastIndexOf(d);
    return at < 0 ? path : path.mid(at + 1);
}

QString guessFolderType(const QString &path)
{
    const QString lower = path.toLower();
    const auto containsAny = [&lower](std::initializer_list<const char *> words) {
        for (const char *word : words) {
            if (lower.contains(QString::fromUtf8(word)))
                return true;
        }
        return false;
    };
    if (lower == QLatin1String("inbox"))
        return QStringLiteral("inbox");
    if (containsAny({"sent", "gesendet"}))
        return QStringLiteral("sent");
    if (containsAny({"draft", "entwurf", "entwürf"}))
        return QStringLiteral("drafts");
    if (containsAny({"trash", "papierkorb", "deleted"}))
        return QStringLiteral("trash");
    if (containsAny({"spam", "junk"}))
        return QStringLiteral("spam");
    if (containsAny({"archive", "archiv"}))
        return QStringLiteral("archive");
    if (containsAny({"template"}))
        return QStringLiteral("templates");
    return QStringLiteral("custom");
}

} // namespace Mail

#include "mail/outgoingmessage.h"

#include "mail/gmimeptr.h"

#include <QRegularExpression>

namespace Mail {

namespace {

struct Mailbox
{
    QString name;
    QString address;
};

// A bare address as a sender or recipient must have it: local part, "@",
// domain, and nothing that could end a header line or an SMTP command.
QString addressProblem(const QString &address)
{
    if (address.isEmpty())
        return QStringLiteral("empty address");
    for (const QChar c : address) {
        if (c.isSpace() || c.unicode() < 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char(','))
            return QStringLiteral("invalid character in address \"%1\"").arg(address);
    }
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return QStringLiteral("missing '@' in address \"%1\"").arg(address);
    if (at == 0)
        return QStringLiteral("missing user before '@' in address \"%1\"").arg(address);
    if (at == address.size() - 1)
        return QStringLiteral("missing domain after '@' in address \"%1\"").arg(address);
    return {};
}

// A mailbox: a bare address or a display name and an address in angle
// brackets. Returns the reason when it is not one.
QString parseMailbox(const QString &text, Mailbox *out)
{
    ensureGMimeReady();
    const QByteArray utf8 = text.toUtf8();
    GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, utf8.constData()));
    const int count = list ? internet_address_list_length(list.get()) : 0;
    if (count != 1)
        return count == 0 ? QStringLiteral("no address in \"%1\"").arg(text)
                          : QStringLiteral("more than one address in \"%1\"").arg(text);
    InternetAddress *address = internet_address_list_get_address(list.get(), 0);
    if (!INTERNET_ADDRESS_IS_MAILBOX(address))
        return QStringLiteral("\"%1\" is a group, not a mailbox").arg(text);
    out->address = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    const char *name = internet_address_get_name(address);
    out->name = name ? QString::fromUtf8(name) : QString();
    return addressProblem(out->address);
}

QList<Mailbox> parseRecipients(const QString &text, const QString &label)
{
    QList<Mailbox> out;
    for (const QString &rawPiece : text.split(QLatin1Char(','))) {
        const QString piece = rawPiece.trimmed();
        if (piece.isEmpty())
            continue;
        Mailbox mailbox;
        const QString problem = parseMailbox(piece, &mailbox);
        if (!problem.isEmpty())
            throw Bridge::BridgeError(
                QStringLiteral("Invalid %1 address '%2': %3").arg(label, piece, problem));
        out.append(mailbox);
    }
    return out;
}

// Header values come from the composer; a line break there would start a
// header of the sender's choosing.
QByteArray singleLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toUtf8();
}

// GMime rewrites In-Reply-To and References as lists of <message-id>s and
// drops anything else; the composer's value is written as it is given.
void setVerbatimHeader(GMimeObject *object, const char *name, const QString &value)
{
    const QByteArray line = singleLine(value);
    g_mime_object_set_header(object, name, line.constData(), "utf-8");
    GMimeHeader *header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    if (!header)
        return;
    const GCharPtr encoded(g_mime_utils_header_encode_text(nullptr, line.constData(), "utf-8"));
    g_mime_header_set_raw_value(header, (" " + QByteArray(encoded.get()) + "\n").constData());
}

GObjectPtr<GMimePart> contentPart(const char *type, const char *subtype, const QByteArray &bytes)
{
    GObjectPtr<GMimePart> part(g_mime_part_new_with_type(type, subtype));
    GObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    GObjectPtr<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), content.get());
    return part;
}

GObjectPtr<GMimePart> textPart(const char *subtype, const QString &text)
{
    GObjectPtr<GMimePart> part = contentPart("text", subtype, text.toUtf8());
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", "utf-8");
    g_mime_part_set_content_encoding(
        part.get(), g_mime_part_get_best_content_encoding(part.get(), GMIME_ENCODING_CONSTRAINT_7BIT));
    return part;
}

bool isMediaType(const QString &value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(\\s*;.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(value.trimmed()).hasMatch() && !value.contains(QLatin1Char('\r')) &&
           !value.contains(QLatin1Char('\n'));
}

GObjectPtr<GMimePart> attachmentPart(const OutgoingAttachment &attachment)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(attachment.data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Only canonical Base64: padded to a multiple of four, no stray bits.
    if (!decoded || attachment.data.size() % 4 != 0 ||
        decoded.decoded.toBase64() != attachment.data.toLatin1())
        throw Bridge::BridgeError(
            QStringLiteral("Base64 decode error for '%1': invalid symbol or padding").arg(attachment.name));
    GObjectPtr<GMimePart> part = contentPart("application", "octet-stream", decoded.decoded);
    // A container type would need a structure of its own; its bytes go as octet-stream.
    const QString mediaType = attachment.mimeType.trimmed().toLower();
    if (isMediaType(attachment.mimeType) && !mediaType.startsWith(QLatin1String("multipart/")) &&
        !mediaType.startsWith(QLatin1String("message/"))) {
        GObjectPtr<GMimeContentType> type(
            g_mime_content_type_parse(nullptr, attachment.mimeType.trimmed().toUtf8().constData()));
        if (type)
            g_mime_object_set_content_type(GMIME_OBJECT(part.get()), type.get());
    }
    g_mime_object_set_disposition(GMIME_OBJECT(part.get()), "attachment");
    g_mime_part_set_filename(part.get(), singleLine(attachment.name).constData());
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

GObjectPtr<GMimeObject> bodyPart(const Composition &c)
{
    GObjectPtr<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
    if (!c.bodyHtml.isEmpty() && !c.bodyText.isEmpty())
        g_mime_multipart_add(alternative.get(), GMIME_OBJECT(textPart("plain", c.bodyText).get()));
    if (!c.bodyHtml.isEmpty())
        g_mime_multipart_add(alternative.get(), GMIME_OBJECT(textPart("html", c.bodyHtml).get()));
    else
        g_mime_multipart_add(alternative.get(), GMIME_OBJECT(textPart("plain", c.bodyText).get()));
    if (c.attachments.isEmpty())
        return GObjectPtr<GMimeObject>(GMIME_OBJECT(alternative.release()));

    GObjectPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(alternative.get()));
    for (const OutgoingAttachment &attachment : c.attachments)
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(attachmentPart(attachment).get()));
    return GObjectPtr<GMimeObject>(GMIME_OBJECT(mixed.release()));
}

} // namespace

OutgoingMessage buildMessage(const Composition &c)
{
    ensureGMimeReady();
    Mailbox sender;
    if (!c.fromName.isEmpty()) {
        sender = {c.fromName, c.fromEmail.trimmed()};
        const QString problem = addressProblem(sender.address);
        if (!problem.isEmpty())
            throw Bridge::BridgeError(QStringLiteral("Invalid from address: ") + problem);
    } else {
        const QString problem = parseMailbox(c.fromEmail.trimmed(), &sender);
        if (!problem.isEmpty())
            throw Bridge::BridgeError(QStringLiteral("Invalid from address: ") + problem);
    }
    const QList<Mailbox> to = parseRecipients(c.to, QStringLiteral("To"));
    const QList<Mailbox> cc = parseRecipients(c.cc, QStringLiteral("CC"));
    const QList<Mailbox> bcc = parseRecipients(c.bcc, QStringLiteral("BCC"));

    GObjectPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM,
                               sender.name.isEmpty() ? nullptr : sender.name.toUtf8().constData(),
                               sender.address.toUtf8().constData());
    g_mime_message_set_subject(message.get(), singleLine(c.subject).constData(), "utf-8");
    for (const Mailbox &m : to)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO,
                                   m.name.isEmpty() ? nullptr : m.name.toUtf8().constData(),
                                   m.address.toUtf8().constData());
    for (const Mailbox &m : cc)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_CC,
                                   m.name.isEmpty() ? nullptr : m.name.toUtf8().constData(),
                                   m.address.toUtf8().constData());
    // Bcc recipients travel in the envelope only, never in the text.
    if (!c.replyToMessageId.isEmpty())
        setVerbatimHeader(GMIME_OBJECT(message.get()), "In-Reply-To", c.replyToMessageId);
    if (!c.inReplyTo.isEmpty())
        setVerbatimHeader(GMIME_OBJECT(message.get()), "References", c.inReplyTo);
    g_mime_message_set_mime_part(message.get(), bodyPart(c).get());

    OutgoingMessage out;
    for (const QList<Mailbox> *group : {&to, &cc, &bcc}) {
        for (const Mailbox &m : *group)
            out.recipients.append(m.address.toUtf8());
    }
    if (out.recipients.isEmpty())
        throw Bridge::BridgeError(
            QStringLiteral("Build error: the message has no recipient in To, Cc or Bcc"));
    out.envelopeFrom = sender.address.toUtf8();

    // The date is taken when the message is finished, in UTC.
    GDateTime *now = g_date_time_new_now_utc();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    // A Message-ID lets replies thread and keeps spam filters from
    // penalising the message; its domain is the sender's.
    const QByteArray domain = sender.address.section(QLatin1Char('@'), -1).toUtf8();
    const GCharPtr messageId(g_mime_utils_generate_message_id(domain.constData()));
    g_mime_message_set_message_id(message.get(), messageId.get());
    GMimeFormatOptions *options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    const GCharPtr text(g_mime_object_to_string(GMIME_OBJECT(message.get()), options));
    g_mime_format_options_free(options);
    if (!text)
        throw Bridge::BridgeError(QStringLiteral("Build error: the message could not be written"));
    out.text = QByteArray(text.get());
    return out;
}

} // namespace Mail

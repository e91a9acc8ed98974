#include "mail/mimeparse.h"

#include "mail/headertext.h"

#include <QStringDecoder>
#include <mutex>

namespace Mail {

void ensureGMimeReady()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

namespace {

// The message with every Content-Type header of its header section after the
// first removed (with their folded lines); GMime would take the last one.
QByteArray withFirstContentType(const QByteArray &bytes)
{
    QByteArray out;
    qsizetype pos = 0;
    bool seen = false;
    bool dropping = false;
    bool changed = false;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line(bytes.constData() + pos, end - pos);
        if (line == "\r\n" || line == "\n") // end of the header section
            break;
        const bool continuation = line.startsWith(' ') || line.startsWith('\t');
        if (!continuation) {
            const bool contentType = line.size() >= 13 && qstrnicmp(line.data(), "content-type:", 13) == 0;
            dropping = contentType && seen;
            seen = seen || contentType;
        }
        if (dropping)
            changed = true;
        else
            out += line;
        pos = end;
    }
    if (!changed)
        return bytes;
    out += QByteArrayView(bytes).sliced(pos);
    return out;
}

} // namespace

GObjectPtr<GMimeMessage> parseMessage(const QByteArray &original)
{
    ensureGMimeReady();
    const QByteArray bytes = withFirstContentType(original);
    GObjectPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    return GObjectPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

QString headerValue(GMimeObject *object, const char *name)
{
    GMimeHeaderList *headers = g_mime_object_get_header_list(object);
    const int count = headers ? g_mime_header_list_get_count(headers) : 0;
    for (int i = 0; i < count; ++i) {
        GMimeHeader *header = g_mime_header_list_get_header_at(headers, i);
        if (g_ascii_strcasecmp(g_mime_header_get_name(header), name) == 0) {
            // GMime's own decoding joins adjacent base64 words before
            // decoding them and so loses every word after one with "="
            // padding; the raw value is decoded here instead.
            const char *raw = g_mime_header_get_raw_value(header);
            return raw ? decodeHeaderText(raw) : QString();
        }
    }
    return {};
}

AddressPair parseAddress(const QString &from)
{
    const QString text = from.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0)
        return {text, text};
    const QString address = text.mid(open + 1, close - open - 1).trimmed();
    QString name = text.left(open).trimmed();
    while (name.startsWith(QLatin1Char('"')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('"')))
        name.chop(1);
    name = name.trimmed();
    return {name.isEmpty() ? address : name, address};
}

namespace {

// Transfer-decodes one leaf and converts its charset to UTF-8. An empty
// result stands for "could not be decoded".
QString decodeLeaf(GMimeObject *object)
{
    if (!GMIME_IS_PART(object))
        return {};
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(object));
    if (!content)
        return {};

    GObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    GObjectPtr<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
    const char *charset = g_mime_object_get_content_type_parameter(object, "charset");
    bool converted = false;
    if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 &&
        g_ascii_strcasecmp(charset, "us-ascii") != 0) {
        // Null for a charset that iconv does not know; the bytes are then
        // taken as they are.
        GObjectPtr<GMimeFilter> filter(g_mime_filter_charset_new(charset, "UTF-8"));
        if (filter) {
            g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), filter.get());
            converted = true;
        }
    }
    if (g_mime_data_wrapper_write_to_stream(content, filtered.get()) < 0 ||
        g_mime_stream_flush(filtered.get()) < 0)
        return {};
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    const QByteArray bytes(reinterpret_cast<const char *>(array->data), static_cast<qsizetype>(array->len));
    return converted ? QString::fromUtf8(bytes) : textFromUnknownBytes(bytes);
}

QString mimeTypeOf(GMimeObject *object)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!type)
        return QStringLiteral("text/plain"); // RFC 2045 5.2
    const GCharPtr mime(g_mime_content_type_get_mime_type(type));
    return mime ? QString::fromUtf8(mime.get()).toLower() : QStringLiteral("text/plain");
}

bool isMarkedAttachment(GMimeObject *object)
{
    GMimeContentDisposition *disposition = g_mime_object_get_content_disposition(object);
    return disposition && g_mime_content_disposition_is_attachment(disposition);
}

// A leaf that holds the message's text: text/plain or text/html that is not
// a file (no attachment disposition, no file name).
bool isBodyLeaf(GMimeObject *object)
{
    if (!GMIME_IS_PART(object) || isMarkedAttachment(object) || g_mime_part_get_filename(GMIME_PART(object)))
        return false;
    const QString type = mimeTypeOf(object);
    return type == u"text/plain" || type == u"text/html";
}

bool isInlineImage(GMimeObject *object)
{
    const char *contentId = g_mime_object_get_content_id(object);
    return GMIME_IS_PART(object) && contentId && *contentId && !isMarkedAttachment(object) &&
           mimeTypeOf(object).startsWith(u"image/");
}

} // namespace

BodyPair extractBody(GMimeObject *part)
{
    if (!part)
        return {};
    if (GMIME_IS_MULTIPART(part)) {
        BodyPair result;
        GMimeMultipart *multipart = GMIME_MULTIPART(part);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) {
            const BodyPair child = extractBody(g_mime_multipart_get_part(multipart, i));
            if (result.text.isEmpty())
                result.text = child.text;
            if (result.html.isEmpty())
                result.html = child.html;
        }
        return result;
    }
    if (!isBodyLeaf(part))
        return {};
    const QString content = decodeLeaf(part);
    if (mimeTypeOf(part) == u"text/html")
        return {QString(), content};
    return {content, QString()};
}

namespace {

QByteArray decodedBytes(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    if (g_mime_data_wrapper_write_to_stream(content, memory.get()) < 0)
        return {};
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(array->data), static_cast<qsizetype>(array->len));
}

void collectInlineImages(GMimeObject *object, QList<InlineImage> &out, qsizetype &bytes)
{
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart *multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            collectInlineImages(g_mime_multipart_get_part(multipart, i), out, bytes);
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    const char *contentId = g_mime_object_get_content_id(object);
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!contentId || !*contentId || !type ||
        g_ascii_strcasecmp(g_mime_content_type_get_media_type(type), "image") != 0)
        return;
    const QByteArray data = decodedBytes(GMIME_PART(object));
    if (data.isEmpty() || bytes + data.size() > kMaxInlineImageBytes)
        return;
    bytes += data.size();
    const GCharPtr mime(g_mime_content_type_get_mime_type(type));
    out.append({QString::fromUtf8(contentId), QString::fromUtf8(mime.get()).toLower(), data});
}

// The file name a part gives (RFC 2231 and encoded words decoded), without
// any folders a hostile sender put in front of it.
QString fileNameOf(GMimeObject *object, int number)
{
    QString name;
    if (GMIME_IS_PART(object)) {
        if (const char *given = g_mime_part_get_filename(GMIME_PART(object)))
            name = decodeHeaderText(given);
    } else if (GMIME_IS_MESSAGE_PART(object)) {
        GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        const QString subject = inner ? headerValue(GMIME_OBJECT(inner), "Subject") : QString();
        name = (subject.isEmpty() ? QStringLiteral("message") : subject) + QStringLiteral(".eml");
    }
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1).trimmed();
    for (QChar &c : name) {
        if (c.unicode() < 0x20)
            c = u'_';
    }
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Attachment %1").arg(number);
    return name;
}

QByteArray messageBytes(GMimeMessagePart *part)
{
    GMimeMessage *inner = g_mime_message_part_get_message(part);
    if (!inner)
        return {};
    GObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, memory.get()) < 0)
        return {};
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(array->data), static_cast<qsizetype>(array->len));
}

void collectAttachments(GMimeObject *object, QList<Attachment> &out)
{
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart *multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            collectAttachments(g_mime_multipart_get_part(multipart, i), out);
        return;
    }
    if (isBodyLeaf(object) || isInlineImage(object))
        return;
    Attachment attachment;
    attachment.name = fileNameOf(object, static_cast<int>(out.size()) + 1);
    attachment.mimeType = mimeTypeOf(object);
    if (GMIME_IS_PART(object))
        attachment.data = decodedBytes(GMIME_PART(object));
    else if (GMIME_IS_MESSAGE_PART(object))
        attachment.data = messageBytes(GMIME_MESSAGE_PART(object));
    else
        return;
    out.append(attachment);
}

} // namespace

QList<Attachment> attachments(GMimeObject *root)
{
    QList<Attachment> out;
    if (root)
        collectAttachments(root, out);
    return out;
}

QList<InlineImage> inlineImages(GMimeObject *root)
{
    QList<InlineImage> out;
    qsizetype bytes = 0;
    if (root)
        collectInlineImages(root, out, bytes);
    return out;
}

} // namespace Mail

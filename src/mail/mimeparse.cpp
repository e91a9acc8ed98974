#include "mail/mimeparse.h"

#include <QStringDecoder>
#include <mutex>

namespace Mail {

void ensureGMimeReady()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

GObjectPtr<GMimeMessage> parseMessage(const QByteArray &bytes)
{
    ensureGMimeReady();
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
            const char *value = g_mime_header_get_value(header);
            return value ? QString::fromUtf8(value).trimmed() : QString();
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

QString bytesToText(const QByteArray &bytes)
{
    // Text without a usable charset: UTF-8 when it is valid UTF-8, else
    // Latin-1, which maps every byte to a character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// Transfer-decodes one leaf and converts its charset to UTF-8. An empty
// result stands for "could not be decoded".
QString decodeLeaf(GMimeObject *object)
{
    if (GMIME_IS_MESSAGE_PART(object)) {
        GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (!inner)
            return {};
        const GCharPtr text(g_mime_object_to_string(GMIME_OBJECT(inner), nullptr));
        return text ? QString::fromUtf8(text.get()) : QString();
    }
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
    return converted ? QString::fromUtf8(bytes) : bytesToText(bytes);
}

bool isHtml(GMimeObject *object)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!type)
        return false;
    const GCharPtr mime(g_mime_content_type_get_mime_type(type));
    return mime && QString::fromUtf8(mime.get()).toLower().contains(QLatin1String("text/html"));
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
    const QString content = decodeLeaf(part);
    if (isHtml(part))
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

} // namespace

QList<InlineImage> inlineImages(GMimeObject *root)
{
    QList<InlineImage> out;
    qsizetype bytes = 0;
    if (root)
        collectInlineImages(root, out, bytes);
    return out;
}

} // namespace Mail

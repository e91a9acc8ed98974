// MIME parsing and body extraction as a fetched message meets them: header
// values with encoded words, the From address, the text and HTML bodies and
// the list row built from a header section.
#include "mail/fetcheditem.h"
#include "mail/mimeparse.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto message = Mail::parseMessage(bytes)) {
        GMimeObject *root = GMIME_OBJECT(message.get());
        for (const char *name : {"Subject", "From", "To", "Cc", "Date", "Message-ID"})
            Mail::headerValue(root, name);
        Mail::parseAddress(Mail::headerValue(root, "From"));
        Mail::extractBody(g_mime_message_get_mime_part(message.get()));
    }
    Mail::parseAddress(QString::fromUtf8(bytes));
    Mail::FetchedItem item;
    item.uid = 1;
    item.section = bytes;
    Mail::headerRecord(item);
    return 0;
}

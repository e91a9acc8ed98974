#pragma once

#include "mail/gmimeptr.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Mail {

struct AddressPair
{
    QString name;
    QString address;
};

struct BodyPair
{
    QString text;
    QString html;
};

// An image of the message that its HTML shows through a "cid:" link.
struct InlineImage
{
    QString contentId; // without the angle brackets
    QString mimeType;
    QByteArray data; // transfer-decoded bytes
};

// A file that came with the message: every leaf that is neither a text/plain
// or text/html body part nor an image shown inline, and attached messages.
struct Attachment
{
    QString name; // a bare file name, never a path
    QString mimeType;
    QByteArray data; // transfer-decoded bytes
};

// Inline images are handed to the reader with the body; more than this many
// bytes together (8 MiB) are left out rather than sent over the bridge.
inline constexpr qsizetype kMaxInlineImageBytes = 8 * 1024 * 1024;

// Parses a message (or a header section alone); null when GMime finds no
// message in the bytes. Of repeated Content-Type headers of the message the
// first one counts, as most mail programs read it.
GObjectPtr<GMimeMessage> parseMessage(const QByteArray &bytes);

// Decoded (unfolded, RFC 2047 words decoded, UTF-8) value of the first header
// whose name matches without regard to ASCII case; empty when absent.
QString headerValue(GMimeObject *object, const char *name);

// Display name and address of a From text.
AddressPair parseAddress(const QString &from);

// Plain text and HTML of a MIME tree, depth first, first non-empty of each;
// only text/plain and text/html parts that are not files count, so an
// attached photo never becomes the text.
BodyPair extractBody(GMimeObject *part);

// The message's attachments in tree order.
QList<Attachment> attachments(GMimeObject *root);

// Every leaf of type image/* that carries a Content-ID, in tree order, up to
// kMaxInlineImageBytes in total.
QList<InlineImage> inlineImages(GMimeObject *root);

} // namespace Mail

#pragma once

#include "bridge/args.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Mail {

struct OutgoingAttachment
{
    QString name;
    QString mimeType;
    QString data; // Base64
};

// What the composer hands over for one message.
struct Composition
{
    QString fromEmail;
    QString fromName;
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString bodyHtml;
    QString bodyText;
    QString replyToMessageId; // In-Reply-To
    QString inReplyTo;        // References
    QList<OutgoingAttachment> attachments;
};

// The finished message: its exact text (CRLF line ends, no Bcc header) and
// the SMTP envelope.
struct OutgoingMessage
{
    QByteArray text;
    QByteArray envelopeFrom;
    QList<QByteArray> recipients; // To, Cc, then Bcc
};

// Checks every address and attachment and builds the MIME message; throws
// Bridge::BridgeError with the sender, recipient, Base64 or build error text.
// Touches no network.
OutgoingMessage buildMessage(const Composition &composition);

} // namespace Mail

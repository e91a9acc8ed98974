#pragma once

#include "mail/gmimeptr.h"

#include <QByteArray>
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

// Parses a message (or a header section alone); null when GMime finds no
// message in the bytes.
GObjectPtr<GMimeMessage> parseMessage(const QByteArray &bytes);

// Decoded (unfolded, RFC 2047 words decoded, UTF-8) value of the first header
// whose name matches without regard to ASCII case; empty when absent.
QString headerValue(GMimeObject *object, const char *name);

// Display name and address of a From text.
AddressPair parseAddress(const QString &from);

// Plain text and HTML of a MIME tree, depth first, first non-empty of each.
BodyPair extractBody(GMimeObject *part);

} // namespace Mail

#pragma once

#include <QByteArray>
#include <QString>

namespace Mail {

// Decodes a mailbox name from IMAP's modified UTF-7 ("Entw&APw-rfe" gives
// "Entwürfe"). Names that are not valid modified UTF-7 (8-bit text from a
// server that lists UTF-8) are taken as UTF-8.
QString decodeMailboxName(const QByteArray &name);

// The name as it is sent to the server: a name that already is valid
// modified UTF-7 (printable ASCII whose "&" sequences decode; every path a
// listing gives) is kept as it is, anything else is encoded ("Entwürfe"
// gives "Entw&APw-rfe", "a&b" gives "a&-b").
QString encodeMailboxName(const QString &name);

// The text after the last hierarchy delimiter (the whole name without one);
// a delimiter of 0 (NIL) counts as "/".
QByteArray lastNameSegment(const QByteArray &path, char delimiter);

// One of "inbox", "sent", "drafts", "trash", "spam", "archive", "templates",
// "custom", from keywords in the (decoded) path.
QString guessFolderType(const QString &path);

} // namespace Mail

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace Common {

// The fields of a mailto: link (RFC 6068) for a new message. Every field is
// plain text: the composer shows `body` as text, never as HTML, and the link
// can neither send anything nor name a sender.
struct MailtoRequest
{
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body; // line breaks are "\n"

    bool operator==(const MailtoRequest &) const = default;
};

// Longest link accepted, in UTF-8 bytes (Linux passes at most 128 KiB in one
// command-line argument).
inline constexpr qsizetype kMaxMailtoBytes = 128 * 1024;

// True when `text` starts with the mailto: scheme (in any case).
bool isMailtoUrl(const QString &text);

// Reads a mailto: link: the addresses before "?" and the to, cc, bcc,
// subject and body header fields, percent-decoded as UTF-8. Other header
// fields are ignored, and so is a fragment. A "%" that does not start a
// two-digit escape stays as it is. Control characters are removed (line
// breaks in the body become "\n"; in the subject, spaces), so no field can
// add a header line. Gives nothing, and the reason in `error`, for a text
// that is not a mailto: link or is longer than kMaxMailtoBytes.
std::optional<MailtoRequest> parseMailto(const QString &url, QString *error = nullptr);

} // namespace Common

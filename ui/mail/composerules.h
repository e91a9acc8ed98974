#pragma once

#include "mail/mailclient.h"
#include "mail/records.h"

#include <QDateTime>
#include <QStringList>

namespace MailView {

enum class ComposeMode { New, Reply, ReplyAll, Forward };

// What the composer holds: the fields a user fills and the reply headers.
struct ComposeDraft
{
    ComposeMode mode = ComposeMode::New;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;     // plain text (the quote in replies and forwards)
    QString bodyHtml; // forwards only
    QString replyToMessageId;
    QString inReplyTo;
    QList<Attachment> attachments;
    QString accountId;
};

// Up to two upper-case initials of a sender name; "?" when none.
QString initials(const QString &name);
// "Re: " before the subject unless it already starts with "Re:".
QString replySubject(const QString &subject);
// "Fwd: " before the subject unless it already starts with "Fwd:".
QString forwardSubject(const QString &subject);
// The reply's To chip: "Name <address>", or the bare address when the name is
// empty or is the address itself (such a name would not parse as a mailbox).
QString senderChip(const QString &name, const QString &address);
// The quoted original below a reply or forward.
QString quoteOf(const MessageBody &message, const QDateTime &now);
// The HTML header block and body of a forwarded message (values escaped).
QString forwardBlock(const MessageBody &message);
// The reply-all CC chips: To and Cc texts split at ",".
QStringList replyAllCc(const MessageBody &message);
// The composer's fields for a reply, reply-all or forward of `message`.
ComposeDraft draftFor(ComposeMode mode, const MessageBody &message, const QDateTime &now);
// One forward of several messages.
ComposeDraft multiForwardDraft(const QList<MessageBody> &messages);
// Chips plus the trimmed typed text (when not blank), joined with ", ".
QString recipientText(const QStringList &chips, const QString &typed);
// "(12KB)": the size in KB rounded to a whole number.
QString sizeLabel(qint64 bytes);
// The HTML area's starting content: an empty line, a rule, the forward HTML.
QString editableForwardHtml(const QString &forwardHtml);

} // namespace MailView

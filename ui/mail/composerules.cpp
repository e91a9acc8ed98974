#include "mail/composerules.h"

#include "mail/maildate.h"

#include <QRegularExpression>
#include <cmath>

namespace MailView {

namespace {

QString bold(const QString &text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

QString line(const QString &label, const QString &value)
{
    return bold(label) + QLatin1Char(' ') + value + QStringLiteral("<br>");
}

} // namespace

QString initials(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s@]+"));
    QString out;
    for (const QString &piece : name.split(separators, Qt::SkipEmptyParts))
        out += piece.at(0);
    out = out.toUpper().left(2);
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QString replySubject(const QString &subject)
{
    return subject.startsWith(QLatin1String("Re:")) ? subject : QStringLiteral("Re: ") + subject;
}

QString forwardSubject(const QString &subject)
{
    return subject.startsWith(QLatin1String("Fwd:")) ? subject : QStringLiteral("Fwd: ") + subject;
}

QString senderChip(const QString &name, const QString &address)
{
    if (name.isEmpty() || name == address)
        return address;
    return name + QStringLiteral(" <") + address + QLatin1Char('>');
}

QString quoteOf(const MessageBody &message, const QDateTime &now)
{
    const QString text = message.bodyText.isEmpty() ? QStringLiteral("(No content)") : message.bodyText;
    QStringList quoted;
    for (const QString &l : text.split(QLatin1Char('\n')))
        quoted.append(QStringLiteral("> ") + l);
    return QStringLiteral("\n\nOn ") + displayDate(message.date, now) + QStringLiteral(", ") +
           message.fromName + QStringLiteral(" <") + message.fromEmail + QStringLiteral("> wrote:\n") +
           quoted.join(QLatin1Char('\n'));
}

QString forwardBlock(const MessageBody &m)
{
    const auto esc = [](const QString &text) { return text.toHtmlEscaped(); };
    QString html = QStringLiteral("<div style=\"padding:12px 0;border-top:1px solid "
                                  "#ccc;margin-top:16px;color:#555;font-size:13px;\">");
    html += bold(QStringLiteral("---------- Forwarded message ----------")) + QStringLiteral("<br>");
    html += line(QStringLiteral("From:"),
                 esc(m.fromName) + QStringLiteral(" &lt;") + esc(m.fromEmail) + QStringLiteral("&gt;"));
    html += line(QStringLiteral("Date:"), esc(m.date));
    html += line(QStringLiteral("Subject:"), esc(m.subject));
    html += line(QStringLiteral("To:"), esc(m.toAddresses));
    if (!m.ccAddresses.isEmpty())
        html += line(QStringLiteral("Cc:"), esc(m.ccAddresses));
    html += QStringLiteral("</div>");
    if (!m.bodyHtml.isEmpty())
        return html + m.bodyHtml;
    return html + QStringLiteral("<pre style=\"font-family:inherit;white-space:pre-wrap;\">") +
           esc(m.bodyText) + QStringLiteral("</pre>");
}

QStringList replyAllCc(const MessageBody &message)
{
    QStringList texts;
    for (const QString &text : {message.toAddresses, message.ccAddresses}) {
        if (!text.isEmpty())
            texts.append(text);
    }
    QStringList chips;
    for (const QString &piece : texts.join(QStringLiteral(", ")).split(QLatin1Char(','))) {
        if (!piece.trimmed().isEmpty())
            chips.append(piece.trimmed());
    }
    return chips;
}

ComposeDraft draftFor(ComposeMode mode, const MessageBody &message, const QDateTime &now)
{
    ComposeDraft draft;
    draft.mode = mode;
    if (mode == ComposeMode::New)
        return draft;
    draft.body = quoteOf(message, now);
    if (mode == ComposeMode::Forward) {
        draft.subject = forwardSubject(message.subject);
        draft.bodyHtml = forwardBlock(message);
        return draft;
    }
    draft.to = QStringList{senderChip(message.fromName, message.fromEmail)};
    draft.subject = replySubject(message.subject);
    // Threading needs the original's Message-ID; a message without one gets no reply headers.
    draft.replyToMessageId = message.messageId;
    draft.inReplyTo = message.messageId;
    if (mode == ComposeMode::ReplyAll)
        draft.cc = replyAllCc(message);
    return draft;
}

ComposeDraft multiForwardDraft(const QList<MessageBody> &messages)
{
    ComposeDraft draft;
    draft.mode = ComposeMode::Forward;
    draft.subject = QStringLiteral("Fwd: ") + QString::number(messages.size()) + QStringLiteral(" emails");
    QStringList texts;
    QStringList blocks;
    for (const MessageBody &m : messages) {
        texts.append(QStringList{QStringLiteral("---------- Forwarded message ----------"),
                                 QStringLiteral("From: ") + m.fromName + QStringLiteral(" <") + m.fromEmail +
                                     QLatin1Char('>'),
                                 QStringLiteral("Date: ") + m.date, QStringLiteral("Subject: ") + m.subject,
                                 QStringLiteral("To: ") + m.toAddresses, m.bodyText}
                         .join(QLatin1Char('\n')));
        blocks.append(forwardBlock(m));
    }
    draft.body = texts.join(QStringLiteral("\n\n---\n\n"));
    draft.bodyHtml = blocks.join(
        QStringLiteral("<br><hr style=\"border:none;border-top:1px solid #ccc;margin:24px 0;\"><br>"));
    return draft;
}

QString recipientText(const QStringList &chips, const QString &typed)
{
    QStringList all = chips;
    if (!typed.trimmed().isEmpty())
        all.append(typed.trimmed());
    return all.join(QStringLiteral(", "));
}

QString sizeLabel(qint64 bytes)
{
    return QLatin1Char('(') + QString::number(qRound64(double(bytes) / 1024.0)) + QStringLiteral("KB)");
}

QString editableForwardHtml(const QString &forwardHtml)
{
    return QStringLiteral(
               "<div><br></div><hr style=\"border:none;border-top:1px solid #ccc;margin:12px 0;\">") +
           forwardHtml;
}

} // namespace MailView

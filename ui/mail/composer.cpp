#include "mail/composer.h"

#include "mail/attachmentchip.h"

#include "common/flowlayout.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "common/toasts.h"
#include "mail/mailcontroller.h"
#include "mail/messageactions.h"
#include "mail/recipientfield.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace MailView {

namespace {

constexpr int kPanelWidthPx = 640;

// The forwarded HTML, editable in place. It has no script engine and loads
// no resource at all: no local file, nothing from the network.
class ForwardArea final : public QTextEdit
{
public:
    ForwardArea()
    {
        setAccessibleName(tr("Editable forwarded content"));
        setToolTip(accessibleName());
        setAcceptRichText(true);
        setStyleSheet(QStringLiteral("QTextEdit { background: #ffffff; color: #111111; }"));
        setMinimumHeight(180);
    }
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

QString mimeTypeOf(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

QString titleFor(ComposeMode mode)
{
    switch (mode) {
    case ComposeMode::Reply:
        return QObject::tr("Reply");
    case ComposeMode::ReplyAll:
        return QObject::tr("Reply All");
    case ComposeMode::Forward:
        return QObject::tr("Forward");
    case ComposeMode::New:
        break;
    }
    return QObject::tr("New Email");
}

} // namespace

Composer::Composer(MailController &controller, MessageActions &actions, Common::Toasts &toasts,
                   QWidget *anchor)
    : Common::ModalDialog(tr("New Email"), anchor, kPanelWidthPx), m_controller(controller),
      m_actions(actions), m_toasts(toasts), m_to(new RecipientField(tr("To"))),
      m_cc(new RecipientField(tr("CC"))), m_bcc(new RecipientField(tr("BCC"))), m_subject(new QLineEdit),
      m_from(new QComboBox), m_attachments(new QWidget),
      m_attachmentFlow(new Common::FlowLayout(m_attachments, 6)), m_body(new QPlainTextEdit),
      m_send(new QPushButton(tr("Send"))), m_attach(new QPushButton(tr("Attach file"))),
      m_spinner(new Common::Spinner(14))
{
    setDeleteOnClose(false);
    m_send->setProperty("variant", "primary");
    m_send->setAccessibleName(tr("Send"));
    m_attach->setAccessibleName(tr("Attach file"));
    m_spinner->hide();
    addTitleButton(m_spinner);
    addTitleButton(m_send);
    addTitleButton(m_attach);

    addField(tr("To:"), m_to);
    addField(tr("CC:"), m_cc);
    // Shown like CC: a mailto: link may fill it, and the user sees every
    // recipient the message goes to.
    addField(tr("BCC:"), m_bcc);
    addField(tr("Subject:"), m_subject);
    addField(tr("From:"), m_from);
    m_attachmentFlow->setContentsMargins(0, 0, 0, 0);
    m_attachments->hide();
    body()->addWidget(m_attachments);
    m_body->setPlaceholderText(tr("Write your message..."));
    m_body->setAccessibleName(tr("Message"));
    m_body->setMinimumHeight(180);
    body()->addWidget(m_body, 1);

    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(m_attach, &QPushButton::clicked, this, &Composer::chooseFiles);
    for (RecipientField *field : {m_to, m_cc, m_bcc})
        connect(field, &RecipientField::changed, this, [this] {
            refreshSend();
            Q_EMIT edited();
        });
    connect(m_subject, &QLineEdit::textChanged, this, &Composer::edited);
    connect(m_body, &QPlainTextEdit::textChanged, this, &Composer::edited);
    refreshSend();
}

void Composer::fillAccounts(const QString &accountId)
{
    m_from->clear();
    for (const MailAccount &account : m_controller.accounts()) {
        const QString name = account.displayName.isEmpty() ? account.email : account.displayName;
        m_from->addItem(name + QStringLiteral(" – ") + account.email, account.id);
    }
    const int index = m_from->findData(accountId);
    m_from->setCurrentIndex(index >= 0 ? index : 0);
}

void Composer::start(const ComposeDraft &draft)
{
    m_draft = draft;
    setTitle(titleFor(draft.mode));
    m_to->setChips(draft.to);
    m_to->setTypedText(QString());
    m_cc->setChips(draft.cc);
    m_cc->setTypedText(QString());
    m_bcc->setChips(draft.bcc);
    m_bcc->setTypedText(QString());
    m_subject->setText(draft.subject);
    fillAccounts(draft.accountId);
    delete m_htmlArea;
    m_htmlArea = nullptr;
    const bool forwardHtml = draft.mode == ComposeMode::Forward && !draft.bodyHtml.isEmpty();
    if (forwardHtml) {
        m_htmlArea = new ForwardArea;
        m_htmlArea->setHtml(editableForwardHtml(draft.bodyHtml));
        body()->addWidget(m_htmlArea, 1);
        connect(m_htmlArea, &QTextEdit::textChanged, this, &Composer::edited);
    }
    // In a forward the quote is sent as the plain part but not shown.
    m_body->setPlainText(draft.body);
    m_body->setVisible(!forwardHtml);
    if (!forwardHtml)
        m_body->moveCursor(QTextCursor::Start);
    rebuildAttachments();
    m_sending = false;
    refreshSend();
    open(m_to);
    refit();
}

QString Composer::htmlAreaContent() const
{
    if (!m_htmlArea)
        return m_draft.bodyHtml;
    // The editor answers a whole document; the message takes what is inside its body.
    const QString html = m_htmlArea->toHtml();
    const qsizetype body = html.indexOf(QLatin1String("<body"));
    const qsizetype start = body < 0 ? -1 : html.indexOf(QLatin1Char('>'), body) + 1;
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    if (start <= 0 || end < start)
        return html;
    return html.mid(start, end - start).trimmed();
}

ComposeDraft Composer::current() const
{
    ComposeDraft d = m_draft;
    d.to = m_to->chips();
    if (!m_to->typedText().trimmed().isEmpty())
        d.to.append(m_to->typedText().trimmed());
    d.cc = m_cc->chips();
    if (!m_cc->typedText().trimmed().isEmpty())
        d.cc.append(m_cc->typedText().trimmed());
    d.bcc = m_bcc->chips();
    if (!m_bcc->typedText().trimmed().isEmpty())
        d.bcc.append(m_bcc->typedText().trimmed());
    d.subject = m_subject->text();
    d.body = m_body->toPlainText();
    d.bodyHtml = htmlAreaContent();
    d.accountId = m_from->currentData().toString();
    return d;
}

void Composer::refreshSend()
{
    const bool hasRecipient = !m_to->chips().isEmpty() || !m_to->typedText().trimmed().isEmpty();
    m_send->setEnabled(!m_sending && hasRecipient);
    m_spinner->setVisible(m_sending);
}

QCoro::Task<void> Composer::send()
{
    if (m_sending)
        co_return;
    const ComposeDraft draft = current();
    m_sending = true;
    refreshSend();
    QPointer<Composer> self(this);
    const bool sent = co_await m_actions.send(draft);
    if (!self)
        co_return;
    m_sending = false;
    refreshSend();
    if (sent)
        dismiss();
}

void Composer::chooseFiles()
{
    // A new chooser every time, so the same file can be chosen again.
    const QStringList paths = QFileDialog::getOpenFileNames(this, tr("Attach file"));
    attachFiles(paths);
}

void Composer::attachFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_toasts.error(tr("Failed to attach file: ") + QFileInfo(path).fileName() + QStringLiteral(": ") +
                           file.errorString());
            continue;
        }
        const QByteArray bytes = file.readAll();
        m_draft.attachments.append(Attachment{QFileInfo(path).fileName(), qint64(bytes.size()),
                                              mimeTypeOf(path), QString::fromLatin1(bytes.toBase64())});
    }
    rebuildAttachments();
    Q_EMIT edited();
}

QList<QWidget *> Composer::attachmentChips() const
{
    QList<QWidget *> chips;
    for (int i = 0; i < m_attachmentFlow->count(); ++i)
        chips.append(m_attachmentFlow->itemAt(i)->widget());
    return chips;
}

void Composer::rebuildAttachments()
{
    // Later: the ✕ that asked for this is one of these widgets.
    while (QLayoutItem *item = m_attachmentFlow->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < m_draft.attachments.size(); ++i) {
        const Attachment &a = m_draft.attachments[i];
        const auto [chip, row] = makeAttachmentChip();
        auto *text = new QLabel(a.name + QLatin1Char(' ') + sizeLabel(a.size));
        text->setTextFormat(Qt::PlainText);
        chip->setAccessibleName(text->text());
        auto *remove = new QToolButton;
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setAccessibleName(tr("Remove %1").arg(a.name));
        remove->setToolTip(remove->accessibleName());
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < m_draft.attachments.size())
                m_draft.attachments.removeAt(i);
            rebuildAttachments();
            Q_EMIT edited();
        });
        row->addWidget(text);
        row->addWidget(remove);
        m_attachmentFlow->addWidget(chip);
    }
    m_attachments->setVisible(!m_draft.attachments.isEmpty());
    refit();
}

} // namespace MailView

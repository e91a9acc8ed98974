#pragma once

#include "common/modaldialog.h"
#include "mail/composerules.h"

#include <QCoroTask>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace Common {
class FlowLayout;
class Toasts;
} // namespace Common

namespace MailView {

class MailController;
class MessageActions;
class RecipientField;

// The composer: a dialog over the mail view. Closing it (✕, Escape, a click
// on the backdrop) keeps what was typed until it is opened again, which
// starts from the fields given.
class Composer final : public Common::ModalDialog
{
    Q_OBJECT
public:
    Composer(MailController &controller, MessageActions &actions, Common::Toasts &toasts, QWidget *anchor);

    // Resets every field to `draft` and shows the composer (focus in To).
    void start(const ComposeDraft &draft);
    // The fields as they would be sent: typed recipient text joins the
    // chips, the HTML area's content becomes bodyHtml.
    ComposeDraft current() const;
    // Reads and appends files, in order (what "Attach file" does after the chooser).
    void attachFiles(const QStringList &paths);
    QCoro::Task<void> send();

    RecipientField *toField() const { return m_to; }
    RecipientField *ccField() const { return m_cc; }
    RecipientField *bccField() const { return m_bcc; }
    QLineEdit *subjectField() const { return m_subject; }
    QComboBox *fromBox() const { return m_from; }
    QPlainTextEdit *bodyField() const { return m_body; }
    // The editable forward area; null outside forwards with HTML.
    QTextEdit *htmlArea() const { return m_htmlArea; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *attachButton() const { return m_attach; }
    QList<QWidget *> attachmentChips() const;
    bool isSending() const { return m_sending; }

Q_SIGNALS:
    // Any field changed (for the crash-safe draft copy).
    void edited();

private:
    void refreshSend();
    void rebuildAttachments();
    void chooseFiles();
    void fillAccounts(const QString &accountId);
    QString htmlAreaContent() const;

    MailController &m_controller;
    MessageActions &m_actions;
    Common::Toasts &m_toasts;
    ComposeDraft m_draft; // mode, reply headers, hidden plain body, attachments
    RecipientField *m_to;
    RecipientField *m_cc;
    RecipientField *m_bcc;
    QLineEdit *m_subject;
    QComboBox *m_from;
    QWidget *m_attachments;
    Common::FlowLayout *m_attachmentFlow;
    QPlainTextEdit *m_body;
    QTextEdit *m_htmlArea = nullptr;
    QPushButton *m_send;
    QPushButton *m_attach;
    QWidget *m_spinner;
    bool m_sending = false;
};

} // namespace MailView

#pragma once

#include "mail/records.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace Host {
class CommandBridge;
}

namespace MailView {

class AttachmentList;
class HtmlView;
class MailController;
class MessageActions;
class MessageToolbar;
class SelectionStack;

// The right column: the toolbar, then by priority the stack of selected
// messages, a spinner while a body loads, the open message, or "Select an
// email to preview".
class ReadingPane final : public QWidget
{
    Q_OBJECT
public:
    enum class State { Empty, Loading, Stack, Message };

    ReadingPane(MailController &controller, MessageActions &actions, Host::CommandBridge &bridge,
                QWidget *parent = nullptr);

    State state() const;
    MessageToolbar *toolbar() const { return m_toolbar; }
    HtmlView *htmlView() const { return m_html; }
    QWidget *remoteBar() const { return m_remoteBar; }
    QPushButton *loadOnceButton() const { return m_loadOnce; }
    QLabel *stackCountLabel() const { return m_stackCount; }
    SelectionStack *selectionStack() const { return m_stack; }
    QLabel *senderLabel() const { return m_sender; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *subjectLabel() const { return m_subject; }
    QLabel *toLabel() const { return m_to; }
    QLabel *ccLabel() const { return m_cc; }
    QLabel *avatarLabel() const { return m_avatar; }
    QPlainTextEdit *textView() const { return m_text; }
    AttachmentList *attachmentList() const { return m_attachments; }

private:
    void refresh();
    void showOpenMessage();
    QWidget *buildMessagePage();

    MailController &m_controller;
    MessageActions &m_actions;
    Host::CommandBridge &m_bridge;
    MessageToolbar *m_toolbar;
    QStackedWidget *m_states;
    SelectionStack *m_stack;
    QLabel *m_stackCount;
    QLabel *m_avatar;
    QLabel *m_sender;
    QLabel *m_date;
    QLabel *m_subject;
    QLabel *m_to;
    QLabel *m_cc;
    AttachmentList *m_attachments;
    QWidget *m_remoteBar;
    QPushButton *m_loadOnce;
    QStackedWidget *m_bodies;
    HtmlView *m_html;
    QPlainTextEdit *m_text;
    QLabel *m_noContent;
    std::optional<MessageKey> m_shownKey; // the message the widgets show
};

} // namespace MailView

#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace MailView {

class MailController;
class MessageActions;

// The buttons above the reading pane. They act on the multi-selection when
// it is not empty, else on the open message; titles (tooltips and names for
// screen readers) follow the targets.
class MessageToolbar final : public QWidget
{
    Q_OBJECT
public:
    MessageToolbar(MailController &controller, MessageActions &actions, QWidget *parent = nullptr);

    QToolButton *replyButton() const { return m_reply; }
    QToolButton *replyAllButton() const { return m_replyAll; }
    QToolButton *forwardButton() const { return m_forward; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *moveButton() const { return m_move; }
    QToolButton *spamButton() const { return m_spam; }
    QToolButton *flagButton() const { return m_flag; }
    QToolButton *readButton() const { return m_read; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *clearButton() const { return m_clear; }
    // Whether the toolbar has anything to act on (it shows only then).
    bool hasTargets() const;
    void refresh();

Q_SIGNALS:
    void replyRequested();
    void replyAllRequested();
    void forwardRequested();
    void forwardManyRequested();

private:
    void showMoveMenu();

    MailController &m_controller;
    MessageActions &m_actions;
    QToolButton *m_reply;
    QToolButton *m_replyAll;
    QToolButton *m_forward;
    QToolButton *m_delete;
    QToolButton *m_move;
    QToolButton *m_spam;
    QToolButton *m_flag;
    QToolButton *m_read;
    QLabel *m_count;
    QToolButton *m_clear;
};

// Sets a tool button's tooltip and accessible name at once.
void setTitle(QToolButton *button, const QString &title);

} // namespace MailView

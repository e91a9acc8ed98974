#pragma once

#include "common/modulecontext.h"

#include <QWidget>

class QLabel;

namespace MailView {

class AccountsPanel;
class MailController;
class MessageListPane;

// The mail page: accounts panel, message list and reading pane side by side.
class MailPage final : public QWidget
{
    Q_OBJECT
public:
    explicit MailPage(const Common::ModuleContext &context, QWidget *parent = nullptr);

    MailController &controller() const { return *m_controller; }
    AccountsPanel *panel() const { return m_panel; }
    MessageListPane *listPane() const { return m_listPane; }

    void openAddAccount();
    void openSettings(const QString &accountId);

private:
    MailController *m_controller;
    AccountsPanel *m_panel;
    MessageListPane *m_listPane;
    QLabel *m_readingPane;
};

} // namespace MailView

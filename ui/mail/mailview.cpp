#include "mail/mailview.h"

#include "mail/accountdialog.h"
#include "mail/accountspanel.h"
#include "mail/mailcontroller.h"
#include "mail/messagelistpane.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace MailView {

MailPage::MailPage(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_controller(new MailController(context, this)),
      m_panel(new AccountsPanel(*m_controller)), m_listPane(new MessageListPane(*m_controller)),
      m_readingPane(new QLabel(tr("Select an email to preview")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QSplitter(Qt::Horizontal);
    columns->setChildrenCollapsible(false);
    m_panel->setMinimumWidth(160); // px; with the list and pane the page fits 800 px beside the sidebar
    m_listPane->setMinimumWidth(240);
    m_readingPane->setAlignment(Qt::AlignCenter);
    m_readingPane->setMinimumWidth(100);
    columns->addWidget(m_panel);
    columns->addWidget(m_listPane);
    columns->addWidget(m_readingPane);
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    columns->setStretchFactor(2, 2);
    columns->setSizes({240, 380, 580});
    layout->addWidget(columns);

    connect(m_panel, &AccountsPanel::addAccountRequested, this, &MailPage::openAddAccount);
    connect(m_panel, &AccountsPanel::settingsRequested, this, &MailPage::openSettings);
    connect(m_panel, &AccountsPanel::removeRequested, this,
            [this](const QString &id) { confirmRemoveAccount(*m_controller, id, this); });

    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { m_controller->refresh(); });
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_listPane->searchField()->setFocus();
        m_listPane->searchField()->selectAll();
    });

    m_controller->start();
}

void MailPage::openAddAccount()
{
    auto *dialog = new AccountDialog(*m_controller, this);
    dialog->open(dialog->emailField());
}

void MailPage::openSettings(const QString &accountId)
{
    const MailAccount *account = m_controller->account(accountId);
    if (!account)
        return;
    auto *dialog = new AccountDialog(*m_controller, this, account);
    dialog->open(dialog->emailField());
}

} // namespace MailView

#include "mail/mailview.h"

#include "common/savedelay.h"

#include "mail/accountdialog.h"
#include "mail/accountspanel.h"
#include "mail/composer.h"
#include "mail/mailcontroller.h"
#include "mail/messageactions.h"
#include "mail/messagelistpane.h"
#include "mail/messagetoolbar.h"
#include "mail/readingpane.h"

#include "common/composerrequests.h"
#include "common/modaldialog.h"
#include "common/report.h"
#include "common/toasts.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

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
      m_actions(new MessageActions(*m_controller, context.toasts, MailClient(context.bridge), this)),
      m_readingPane(new ReadingPane(*m_controller, *m_actions, context.bridge)), m_toasts(context.toasts),
      m_drafts(context.bridge),
      m_draftDelay(new Common::SaveDelay(kDraftSaveIntervalMs, kDraftSaveIntervalMs, this))
{
    connect(m_draftDelay, &Common::SaveDelay::due, this, &MailPage::saveDraftCopy);
    m_listPane->setActions(m_actions);
    m_panel->setActions(m_actions);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QSplitter(Qt::Horizontal);
    columns->setChildrenCollapsible(false);
    // px; the three columns and the two handles fit the 540 px an 800 px
    // window leaves beside the sidebar.
    m_panel->setMinimumWidth(140);
    m_listPane->setMinimumWidth(170);
    m_readingPane->setMinimumWidth(220);
    columns->addWidget(m_panel);
    columns->addWidget(m_listPane);
    columns->addWidget(m_readingPane);
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    columns->setStretchFactor(2, 2);
    m_columns = columns;
    layout->addWidget(columns);

    connect(m_panel, &AccountsPanel::addAccountRequested, this, &MailPage::openAddAccount);
    connect(m_panel, &AccountsPanel::settingsRequested, this, &MailPage::openSettings);
    connect(m_panel, &AccountsPanel::removeRequested, this,
            [this](const QString &id) { confirmRemoveAccount(*m_controller, id, this); });

    connect(m_panel, &AccountsPanel::deleteFolderRequested, this, &MailPage::confirmDeleteFolder);
    connect(m_listPane, &MessageListPane::newEmailRequested, this, [this] { compose(ComposeMode::New); });
    connect(m_listPane, &MessageListPane::composeRequested, this,
            [this](ComposeMode mode, MessageKey key) { composeFor(mode, key); });
    MessageToolbar *toolbar = m_readingPane->toolbar();
    connect(toolbar, &MessageToolbar::replyRequested, this, [this] { compose(ComposeMode::Reply); });
    connect(toolbar, &MessageToolbar::replyAllRequested, this, [this] { compose(ComposeMode::ReplyAll); });
    connect(toolbar, &MessageToolbar::forwardRequested, this, [this] { compose(ComposeMode::Forward); });
    connect(toolbar, &MessageToolbar::forwardManyRequested, this, [this] { forwardSelection(); });
    auto &requests = Common::ComposerRequests::instance();
    connect(&requests, &Common::ComposerRequests::composerRequested, this, &MailPage::takeComposerRequest);
    // One may have come before the page was built; it is taken once accounts are known.
    connect(m_controller, &MailController::accountsChanged, this, [this] {
        if (!m_controller->accountsLoading())
            takeComposerRequest();
    });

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

namespace {

Q_LOGGING_CATEGORY(lcMailPage, "quillnest.mail.page")

// The copy is a safety net: its failures are logged, never shown.
Common::Failure draftCopyFailure(const QString &action)
{
    return {lcMailPage(), action, QString()};
}

} // namespace

Composer &MailPage::composerWidget()
{
    if (!m_composer) {
        m_composer = new Composer(*m_controller, *m_actions, m_toasts, this);
        // While the composer is open its content is copied to the settings
        // store within a second of the first unsaved change, however steady the
        // typing; closing it (sent, or put aside) drops the copy.
        connect(m_composer, &Composer::edited, m_draftDelay, &Common::SaveDelay::changed);
        connect(m_composer, &Common::ModalDialog::closed, this, &MailPage::dropDraftCopy);
    }
    return *m_composer;
}

void MailPage::saveDraftCopy()
{
    if (!m_composer || m_composer->isHidden())
        return;
    Common::attempt(m_drafts.save(m_composer->current()),
                    draftCopyFailure(QStringLiteral("saving the draft copy")));
}

void MailPage::dropDraftCopy()
{
    m_draftDelay->stop();
    Common::attempt(m_drafts.clear(), draftCopyFailure(QStringLiteral("dropping the draft copy")));
}

QCoro::Task<void> MailPage::restoreUnsentDraft()
{
    QPointer<MailPage> self(this);
    const Common::Failure failure = draftCopyFailure(QStringLiteral("reading the draft copy"));
    const auto stored = co_await Common::attempt(m_drafts.load(), failure);
    if (!self || !stored || !*stored)
        co_return;
    composerWidget().start(**stored);
    m_toasts.info(tr("Your unsent message was restored"));
}

void MailPage::compose(ComposeMode mode)
{
    composerWidget().start(m_actions->draft(mode, mode == ComposeMode::New ? std::optional<MessageBody>()
                                                                           : m_actions->openMessage()));
}

QCoro::Task<void> MailPage::composeFor(ComposeMode mode, MessageKey key)
{
    QPointer<MailPage> self(this);
    const auto body = co_await m_actions->openForCompose(key);
    if (!self || !body)
        co_return;
    compose(mode);
}

QCoro::Task<void> MailPage::forwardSelection()
{
    QPointer<MailPage> self(this);
    const auto draft = co_await m_actions->forwardSelection();
    if (!self || !draft)
        co_return;
    composerWidget().start(*draft);
}

void MailPage::takeComposerRequest()
{
    // Without accounts there is nothing to send from yet: the request waits.
    if (m_controller->accountsLoading() || m_controller->accounts().isEmpty())
        return;
    const auto request = Common::ComposerRequests::instance().takePending();
    if (!request)
        return;
    ComposeDraft draft = m_actions->draft(ComposeMode::New, std::nullopt);
    draft.to = request->to;
    draft.cc = request->cc;
    draft.bcc = request->bcc;
    draft.subject = request->subject;
    draft.body = request->body;
    composerWidget().start(draft);
}

void MailPage::confirmDeleteFolder(const QString &accountId, const MailFolder &folder)
{
    auto *dialog = new Common::ModalDialog(tr("Delete Folder"), this);
    auto *question = new QLabel(tr("Are you sure you want to delete") + QStringLiteral(" <b>“") +
                                folder.name.toHtmlEscaped() + QStringLiteral("”</b>?"));
    question->setTextFormat(Qt::RichText);
    question->setWordWrap(true);
    auto *warning =
        new QLabel(tr("All emails inside this folder will be permanently deleted from the server. "
                      "This action cannot be undone."));
    warning->setWordWrap(true);
    dialog->body()->addWidget(question);
    dialog->body()->addWidget(warning);
    QPushButton *cancel = dialog->addFooterButton(tr("Cancel"));
    QPushButton *remove = dialog->addFooterButton(tr("Delete"), QStringLiteral("danger"));
    dialog->setSubmitButton(remove);
    connect(cancel, &QPushButton::clicked, dialog, &Common::ModalDialog::dismiss);
    connect(remove, &QPushButton::clicked, this, [this, dialog, accountId, folder] {
        dialog->dismiss();
        m_actions->deleteFolder(accountId, folder);
    });
    dialog->open(cancel);
}

void MailPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_draftOffered) {
        m_draftOffered = true;
        restoreUnsentDraft();
    }
    if (m_columnsSized)
        return;
    // The first time the page shows, the panel and list take a share of the
    // width and the reading pane the rest; afterwards the user's split stays.
    m_columnsSized = true;
    const int width = this->width();
    const int panel = std::clamp(width / 5, m_panel->minimumWidth(), 240);
    const int list = std::clamp(width * 32 / 100, m_listPane->minimumWidth(), 380);
    m_columns->setSizes({panel, list, std::max(width - panel - list, m_readingPane->minimumWidth())});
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

#pragma once

#include "common/modulecontext.h"

#include <QWidget>

#include "mail/composerules.h"
#include "mail/draftstore.h"
#include "mail/records.h"

#include <QCoroTask>

class QSplitter;

namespace Common {
class SaveDelay;
}

namespace MailView {

class AccountsPanel;
class MailController;
class MessageListPane;
class MessageActions;
class ReadingPane;
class Composer;

// The mail page: accounts panel, message list and reading pane side by side.
class MailPage final : public QWidget
{
    Q_OBJECT
public:
    explicit MailPage(const Common::ModuleContext &context, QWidget *parent = nullptr);

    MailController &controller() const { return *m_controller; }
    AccountsPanel *panel() const { return m_panel; }
    MessageListPane *listPane() const { return m_listPane; }
    MessageActions &actions() const { return *m_actions; }
    ReadingPane *readingPane() const { return m_readingPane; }
    // The composer, made when first opened (null before).
    Composer *composer() const { return m_composer; }

    // Opens the composer in a mode for the open message (or empty).
    void compose(ComposeMode mode);
    // Fetches the row's body, opens it and the composer for it in a mode.
    QCoro::Task<void> composeFor(ComposeMode mode, MessageKey key);
    QCoro::Task<void> forwardSelection();
    // Asks before deleting a folder and its mail from the server.
    void confirmDeleteFolder(const QString &accountId, const MailFolder &folder);
    // Opens the composer for a mailto: request waiting to be taken, if any.
    void takeComposerRequest();

    void openAddAccount();
    void openSettings(const QString &accountId);

    // The open composer's content is written this often while it changes (ms).
    static constexpr int kDraftSaveIntervalMs = 1000;
    // Offers a message left in the composer by a session that ended with it
    // open (a crash or a kill): the composer opens with it.
    QCoro::Task<void> restoreUnsentDraft();

private:
    MailController *m_controller;
    AccountsPanel *m_panel;
    MessageListPane *m_listPane;
    MessageActions *m_actions;
    ReadingPane *m_readingPane;
    Composer *m_composer = nullptr;
    Common::Toasts &m_toasts;

    Composer &composerWidget();
    void saveDraftCopy();
    void dropDraftCopy();

    DraftStore m_drafts;
    Common::SaveDelay *m_draftDelay;
    bool m_draftOffered = false;

    QSplitter *m_columns = nullptr;
    bool m_columnsSized = false;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace MailView

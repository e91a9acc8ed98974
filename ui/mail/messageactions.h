#pragma once

#include "mail/composerules.h"
#include "mail/mailclient.h"
#include "mail/records.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

namespace Common {
class Toasts;
}

namespace MailView {

class MailController;

// What the user does with messages: selection, opening, the single and bulk
// actions with their toasts and counter changes, folders made and removed
// from the view, and sending. Rows are found in the list the controller
// shows and changed or removed there.
class MessageActions final : public QObject
{
    Q_OBJECT
public:
    MessageActions(MailController &controller, Common::Toasts &toasts, MailClient client,
                   QObject *parent = nullptr);

    std::optional<MessageKey> selected() const { return m_selected; }
    // The multi-selection in the order the rows were added.
    const QList<MessageKey> &multiSelection() const { return m_multi; }
    bool isMultiSelected(const MessageKey &key) const { return m_multi.contains(key); }
    // The multi-selection's rows in list order (rows no longer shown left out).
    QList<MessageHeader> selectedRows() const;
    const std::optional<MessageBody> &openMessage() const { return m_open; }
    std::optional<MessageKey> openKey() const { return m_openKey; }
    bool bodyLoading() const { return m_bodyLoading; }

    // A click on a row with the keyboard modifiers held (Control or Meta
    // toggles, Shift adds the range from the anchor, otherwise open).
    void click(const MessageKey &key, Qt::KeyboardModifiers modifiers);
    // The row's check box: toggles it in the multi-selection without opening.
    void toggle(const MessageKey &key);
    void clearMultiSelection();

    // What the toolbar acts on: the multi-selection, else the open message.
    QList<MessageKey> targets() const;
    bool anyTargetFlagged() const;
    bool anyTargetUnread() const;

    QCoro::Task<void> open(MessageKey key);
    QCoro::Task<void> markRead(MessageKey key, bool read);
    QCoro::Task<void> toggleFlag(MessageKey key);
    QCoro::Task<void> move(MessageKey key, QString target);
    QCoro::Task<void> moveToSpam(MessageKey key);
    QCoro::Task<void> remove(MessageKey key);

    QCoro::Task<void> deleteAll();
    QCoro::Task<void> moveAll(QString target);
    QCoro::Task<void> flagAll(bool flagged);
    QCoro::Task<void> markAll(bool read);

    // The toolbar's buttons (multi-selection first, else the open message).
    void deleteTargets();
    void spamTargets();
    void flagTargets();
    void readTargets();
    void moveTargets(const QString &target);

    // Selects the row, fetches its body and makes it the open message (for
    // replying from the row menu); nothing when the fetch fails (toast shown).
    QCoro::Task<std::optional<MessageBody>> openForCompose(MessageKey key);
    // The composer's fields for a mode and the open message (or none).
    ComposeDraft draft(ComposeMode mode, const std::optional<MessageBody> &message) const;
    // Fetches every selected message and builds one forward of them all.
    QCoro::Task<std::optional<ComposeDraft>> forwardSelection();
    // The account a new composer sends from.
    QString composeAccount() const;

    // Folder work; `shownName` is the name the toast quotes.
    QCoro::Task<bool> createFolder(QString accountId, QString fullName, QString shownName);
    QCoro::Task<bool> deleteFolder(QString accountId, MailFolder folder);
    // The account whose folder is being created ("Creating folder..."), or empty.
    QString creatingFolderIn() const { return m_creatingIn; }

    // Writes an attachment of a received message to `path` (replacing what is
    // there only once the whole file is written); a toast either way.
    bool saveAttachment(const Attachment &file, const QString &path);

    // Sends the composer's fields (chips already include what was typed).
    QCoro::Task<bool> send(ComposeDraft draft);

Q_SIGNALS:
    void selectionChanged();
    void openChanged();
    void folderWorkChanged();

private:
    // One server call for one message of the multi-selection.
    using PerMessage =
        std::function<QCoro::Task<void>(const MailAccount &, const QString &folder, quint32 uid)>;
    // Runs `call` for each of `keys` still shown, one after the other; a
    // failure is only logged. Answers the successes, or -1 when the view went away.
    QCoro::Task<int> runEach(QList<MessageKey> keys, PerMessage call, QString action);
    PerMessage deleteEach();
    PerMessage moveEach(const QString &target);
    PerMessage flagEach(bool flagged);
    PerMessage markEach(bool read);
    void finishRemoval(const QList<MessageKey> &keys);
    void clearAll();
    void dropRows(const QList<MessageKey> &keys);
    void dropRow(const MessageKey &key);
    QString typeOfFolder(const QString &accountId, const QString &path) const;

    MailController &m_controller;
    Common::Toasts &m_toasts;
    MailClient m_client;
    std::optional<MessageKey> m_selected;
    std::optional<MessageKey> m_openKey;
    std::optional<MessageBody> m_open;
    QList<MessageKey> m_multi;
    std::optional<MessageKey> m_anchor;
    bool m_bodyLoading = false;
    quint64 m_openRequest = 0;
    QString m_creatingIn;
};

// "3 emails" / "1 email".
QString emailCount(int count);

} // namespace MailView

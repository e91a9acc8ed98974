#include "mail/messageactions.h"

#include "common/clock.h"
#include "common/report.h"
#include "common/toasts.h"
#include "mail/mailcontroller.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcMailActions, "quillnest.mail.actions")

namespace MailView {

QString emailCount(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" email") : QStringLiteral(" emails"));
}

namespace {

// Failures are built outside the coroutines (g++ 12 and braced lists).
Common::Failure shown(const char *action, const char *toast)
{
    return {lcMailActions(), QString::fromLatin1(action), QString::fromLatin1(toast)};
}

Common::Failure loggedAs(const QString &action)
{
    return {lcMailActions(), action, QString()};
}

Common::Failure logged(const char *action)
{
    return loggedAs(QString::fromLatin1(action));
}

struct Target
{
    MessageHeader row;
    Tagged where;
};

// The row and its account and folder, when the row is still shown.
std::optional<Target> targetOf(const MailController &controller, const MessageKey &key)
{
    const MessageHeader *row = controller.findShown(key);
    if (!row)
        return std::nullopt;
    const auto where = controller.resolve(*row);
    if (!where)
        return std::nullopt;
    return Target{*row, *where};
}

// Row changes are made here, outside the coroutines (g++ 12 and lambdas).
void setRead(MailController &controller, const MessageKey &key, bool read)
{
    controller.updateShown(key, [read](MessageHeader &row) { row.isRead = read; });
}

void setFlagged(MailController &controller, const MessageKey &key, bool flagged)
{
    controller.updateShown(key, [flagged](MessageHeader &row) { row.isFlagged = flagged; });
}

// g++ 12 mishandles temporaries of a conditional expression inside a
// coroutine (double destruction); the choices are made in these helpers.
Common::Failure readFailure(bool read)
{
    return read ? shown("marking read", "Failed to mark as read")
                : shown("marking unread", "Failed to mark as unread");
}

QString readToast(bool read)
{
    return read ? QObject::tr("Marked as read") : QObject::tr("Marked as unread");
}

QString flagToast(bool flagged)
{
    return flagged ? QObject::tr("Flagged") : QObject::tr("Flag removed");
}

QString deleteToast(bool forever)
{
    return forever ? QObject::tr("Permanently deleted") : QObject::tr("Moved to Trash");
}

QString bulkFlagToast(bool flagged, int count)
{
    return (flagged ? QObject::tr("Flagged ") : QObject::tr("Unflagged ")) + emailCount(count);
}

QString bulkReadToast(bool read, int count)
{
    return QObject::tr("Marked ") + emailCount(count) + QObject::tr(" as ") +
           (read ? QObject::tr("read") : QObject::tr("unread"));
}

QString trashOrDefault(const QString &trash)
{
    return trash.isEmpty() ? QStringLiteral("Trash") : trash;
}

QCoro::Task<void> deleteCall(MailClient &client, bool forever, const MailAccount &account,
                             const QString &folder, quint32 uid, const QString &trash)
{
    if (forever)
        return client.deleteForever(account, folder, uid);
    return client.moveToTrash(account, folder, uid, trash);
}

QString forwardAccount(const QList<MessageHeader> &rows, const QString &selectedAccount)
{
    return rows.isEmpty() || rows.first().accountId.isEmpty() ? selectedAccount : rows.first().accountId;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

MessageActions::MessageActions(MailController &controller, Common::Toasts &toasts, MailClient client,
                               QObject *parent)
    : QObject(parent), m_controller(controller), m_toasts(toasts), m_client(client)
{
    connect(&controller, &MailController::viewSwitched, this, &MessageActions::clearAll);
}

void MessageActions::clearAll()
{
    ++m_openRequest; // a body still loading belongs to the old list
    m_selected.reset();
    m_openKey.reset();
    m_open.reset();
    m_multi.clear();
    m_anchor.reset();
    m_bodyLoading = false;
    Q_EMIT selectionChanged();
    Q_EMIT openChanged();
}

QList<MessageHeader> MessageActions::selectedRows() const
{
    QList<MessageHeader> rows;
    for (const MessageHeader &row : m_controller.shownMessages()) {
        if (m_multi.contains(keyOf(row)))
            rows.append(row);
    }
    return rows;
}

void MessageActions::toggle(const MessageKey &key)
{
    if (m_multi.isEmpty() && m_selected && *m_selected != key && m_controller.findShown(*m_selected))
        m_multi.append(*m_selected);
    if (!m_multi.removeOne(key))
        m_multi.append(key);
    m_anchor = key;
    Q_EMIT selectionChanged();
}

void MessageActions::click(const MessageKey &key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        toggle(key);
        return;
    }
    if ((modifiers & Qt::ShiftModifier) && m_anchor) {
        const QList<MessageHeader> &rows = m_controller.shownMessages();
        qsizetype from = -1, to = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (keyOf(rows[i]) == *m_anchor)
                from = i;
            if (keyOf(rows[i]) == key)
                to = i;
        }
        if (from >= 0 && to >= 0) {
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) {
                if (!m_multi.contains(keyOf(rows[i])))
                    m_multi.append(keyOf(rows[i]));
            }
            Q_EMIT selectionChanged();
        }
        return;
    }
    m_multi.clear();
    m_anchor = key;
    if (m_selected != key)
        open(key);
    Q_EMIT selectionChanged();
}

void MessageActions::clearMultiSelection()
{
    m_multi.clear();
    Q_EMIT selectionChanged();
}

QList<MessageKey> MessageActions::targets() const
{
    if (!m_multi.isEmpty())
        return m_multi;
    if (m_openKey && m_open)
        return {*m_openKey};
    return {};
}

bool MessageActions::anyTargetFlagged() const
{
    for (const MessageKey &key : targets()) {
        if (const MessageHeader *row = m_controller.findShown(key); row && row->isFlagged)
            return true;
    }
    return false;
}

bool MessageActions::anyTargetUnread() const
{
    for (const MessageKey &key : targets()) {
        if (const MessageHeader *row = m_controller.findShown(key); row && !row->isRead)
            return true;
    }
    return false;
}

void MessageActions::dropRows(const QList<MessageKey> &keys)
{
    if (m_selected && keys.contains(*m_selected)) {
        ++m_openRequest;
        m_selected.reset();
        m_openKey.reset();
        m_open.reset();
        m_bodyLoading = false;
        Q_EMIT openChanged();
    } else if (m_openKey && keys.contains(*m_openKey)) {
        m_openKey.reset();
        m_open.reset();
        Q_EMIT openChanged();
    }
    for (const MessageKey &key : keys)
        m_multi.removeOne(key);
    m_controller.removeShown(keys);
    Q_EMIT selectionChanged();
}

void MessageActions::dropRow(const MessageKey &key)
{
    dropRows(QList<MessageKey>() << key);
}

QString MessageActions::typeOfFolder(const QString &accountId, const QString &path) const
{
    for (const MailFolder &folder : m_controller.folders(accountId)) {
        if (folder.path == path)
            return folder.folderType;
    }
    return {};
}

QCoro::Task<void> MessageActions::open(MessageKey key)
{
    const auto target = targetOf(m_controller, key);
    if (!target)
        co_return;
    const quint64 request = ++m_openRequest;
    m_selected = key;
    m_bodyLoading = true;
    Q_EMIT selectionChanged();
    Q_EMIT openChanged();
    // Fetching the body marks the message seen on the server; the folder's
    // counter is lowered once the body is here, and no count answered in
    // between may undo or double that.
    const QString accountId = target->where.account.id;
    const QString folder = target->where.folder;
    const bool marksRead = !target->row.isRead;
    if (marksRead)
        m_controller.beginCounterChange(accountId, folder);
    QPointer<MessageActions> self(this);
    const auto body = co_await Common::attempt(m_client.fetchBody(target->where.account, folder, key.uid),
                                               shown("loading a message", "Failed to load email"), &m_toasts);
    if (!self)
        co_return;
    if (marksRead) {
        const MessageHeader *row = body ? m_controller.findShown(key) : nullptr;
        const bool lowered = row && !row->isRead;
        if (lowered)
            setRead(m_controller, key, true);
        m_controller.endCounterChange(accountId, folder, lowered ? -1 : 0);
    }
    if (request != m_openRequest)
        co_return; // another row was opened meanwhile, or the list changed
    m_bodyLoading = false;
    if (body) {
        m_open = *body;
        m_openKey = key;
    }
    Q_EMIT openChanged();
}

QCoro::Task<std::optional<MessageBody>> MessageActions::openForCompose(MessageKey key)
{
    co_await open(key);
    if (m_openKey == key && m_open)
        co_return m_open;
    co_return std::nullopt;
}

QCoro::Task<void> MessageActions::markRead(MessageKey key, bool read)
{
    const auto target = targetOf(m_controller, key);
    if (!target)
        co_return;
    const QString accountId = target->where.account.id;
    const QString folder = target->where.folder;
    m_controller.beginCounterChange(accountId, folder);
    QPointer<MessageActions> self(this);
    const bool done = co_await Common::attempt(
        m_client.markRead(target->where.account, folder, key.uid, read), readFailure(read), &m_toasts);
    if (!self)
        co_return;
    const MessageHeader *row = done ? m_controller.findShown(key) : nullptr;
    const bool changed = row && row->isRead != read;
    if (changed)
        setRead(m_controller, key, read);
    m_controller.endCounterChange(accountId, folder, changed ? (read ? -1 : 1) : 0);
    if (!done)
        co_return;
    m_toasts.success(readToast(read));
    Q_EMIT selectionChanged();
}

QCoro::Task<void> MessageActions::toggleFlag(MessageKey key)
{
    const auto target = targetOf(m_controller, key);
    if (!target)
        co_return;
    const bool flagged = !target->row.isFlagged;
    QPointer<MessageActions> self(this);
    const bool done =
        co_await Common::attempt(m_client.flag(target->where.account, target->where.folder, key.uid, flagged),
                                 shown("flagging", "Failed to flag"), &m_toasts);
    if (!self || !done)
        co_return;
    m_toasts.success(flagToast(flagged));
    setFlagged(m_controller, key, flagged);
    Q_EMIT selectionChanged();
}

QCoro::Task<void> MessageActions::move(MessageKey key, QString targetFolder)
{
    const auto target = targetOf(m_controller, key);
    if (!target)
        co_return;
    QPointer<MessageActions> self(this);
    const bool done = co_await Common::attempt(
        m_client.move(target->where.account, target->where.folder, key.uid, targetFolder),
        shown("moving a message", "Failed to move"), &m_toasts);
    if (!self || !done)
        co_return;
    m_toasts.success(tr("Moved to ") + targetFolder);
    dropRow(key);
}

QCoro::Task<void> MessageActions::moveToSpam(MessageKey key)
{
    const auto target = targetOf(m_controller, key);
    if (!target)
        co_return;
    const QString spam = m_controller.folderOfType(target->where.account.id, QStringLiteral("spam"));
    if (spam.isEmpty()) {
        m_toasts.error(tr("Spam folder not found"));
        co_return;
    }
    QPointer<MessageActions> self(this);
    const bool done =
        co_await Common::attempt(m_client.move(target->where.account, target->where.folder, key.uid, spam),
                                 shown("moving to spam", "Failed to move to spam"), &m_toasts);
    if (!self || !done)
        co_return;
    m_toasts.success(tr("Moved to Spam"));
    dropRow(key);
}

QCoro::Task<void> MessageActions::remove(MessageKey key)
{
    const auto target = targetOf(m_controller, key);
    if (!target)
        co_return;
    const MailAccount account = target->where.account;
    const QString folder = target->where.folder;
    const QString trash = m_controller.folderOfType(account.id, QStringLiteral("trash"));
    const bool inTrash =
        (!trash.isEmpty() && folder == trash) || typeOfFolder(account.id, folder) == QLatin1String("trash");
    if (!inTrash && trash.isEmpty()) {
        m_toasts.error(tr("Trash folder not found"));
        co_return;
    }
    QPointer<MessageActions> self(this);
    const bool done = co_await Common::attempt(deleteCall(m_client, inTrash, account, folder, key.uid, trash),
                                               shown("deleting a message", "Failed to delete"), &m_toasts);
    if (!self || !done)
        co_return;
    m_toasts.success(deleteToast(inTrash));
    dropRow(key);
}

QCoro::Task<int> MessageActions::runEach(QList<MessageKey> keys, PerMessage call, QString action)
{
    QPointer<MessageActions> self(this);
    int successes = 0;
    for (const MessageKey &key : keys) {
        const auto target = targetOf(m_controller, key);
        if (!target)
            continue;
        const bool done = co_await Common::attempt(call(target->where.account, target->where.folder, key.uid),
                                                   loggedAs(action));
        if (!self)
            co_return -1;
        if (done)
            ++successes;
    }
    co_return successes;
}

MessageActions::PerMessage MessageActions::deleteEach()
{
    return [this](const MailAccount &account, const QString &folder, quint32 uid) {
        const QString trash = m_controller.folderOfType(account.id, QStringLiteral("trash"));
        const bool inTrash = !trash.isEmpty() && folder == trash;
        return deleteCall(m_client, inTrash, account, folder, uid, trashOrDefault(trash));
    };
}

MessageActions::PerMessage MessageActions::moveEach(const QString &target)
{
    return [this, target](const MailAccount &account, const QString &folder, quint32 uid) {
        return m_client.move(account, folder, uid, target);
    };
}

MessageActions::PerMessage MessageActions::flagEach(bool flagged)
{
    return [this, flagged](const MailAccount &account, const QString &folder, quint32 uid) {
        return m_client.flag(account, folder, uid, flagged);
    };
}

MessageActions::PerMessage MessageActions::markEach(bool read)
{
    return [this, read](const MailAccount &account, const QString &folder, quint32 uid) {
        return m_client.markRead(account, folder, uid, read);
    };
}

void MessageActions::finishRemoval(const QList<MessageKey> &keys)
{
    dropRows(keys);
    m_multi.clear();
    Q_EMIT selectionChanged();
}

QCoro::Task<void> MessageActions::deleteAll()
{
    const QList<MessageKey> keys = m_multi;
    const int successes =
        co_await runEach(keys, deleteEach(), QStringLiteral("deleting one of several messages"));
    if (successes < 0)
        co_return;
    finishRemoval(keys);
    m_toasts.success(tr("Deleted ") + emailCount(successes));
}

QCoro::Task<void> MessageActions::moveAll(QString targetFolder)
{
    const QList<MessageKey> keys = m_multi;
    const int successes =
        co_await runEach(keys, moveEach(targetFolder), QStringLiteral("moving one of several messages"));
    if (successes < 0)
        co_return;
    finishRemoval(keys);
    m_toasts.success(tr("Moved ") + emailCount(successes) + tr(" to ") + targetFolder);
}

QCoro::Task<void> MessageActions::flagAll(bool flagged)
{
    const QList<MessageKey> keys = m_multi;
    if (co_await runEach(keys, flagEach(flagged), QStringLiteral("flagging one of several messages")) < 0)
        co_return;
    for (const MessageKey &key : keys)
        setFlagged(m_controller, key, flagged);
    Q_EMIT selectionChanged();
    m_toasts.success(bulkFlagToast(flagged, int(keys.size())));
}

QCoro::Task<void> MessageActions::markAll(bool read)
{
    const QList<MessageKey> keys = m_multi;
    if (co_await runEach(keys, markEach(read), QStringLiteral("marking one of several messages")) < 0)
        co_return;
    for (const MessageKey &key : keys) {
        const auto target = targetOf(m_controller, key);
        if (!target)
            continue;
        if (target->row.isRead != read)
            m_controller.adjustUnread(target->where.account.id, target->where.folder, read ? -1 : +1);
        setRead(m_controller, key, read);
    }
    Q_EMIT selectionChanged();
    m_toasts.success(bulkReadToast(read, int(keys.size())));
}

void MessageActions::deleteTargets()
{
    if (!m_multi.isEmpty())
        deleteAll();
    else if (m_openKey)
        remove(*m_openKey);
}

void MessageActions::spamTargets()
{
    if (m_multi.isEmpty()) {
        if (m_openKey)
            moveToSpam(*m_openKey);
        return;
    }
    const QString spam = m_controller.folderOfType(m_controller.selectedAccountId(), QStringLiteral("spam"));
    if (spam.isEmpty()) {
        m_toasts.error(tr("No spam folder found"));
        return;
    }
    moveAll(spam);
}

void MessageActions::flagTargets()
{
    if (!m_multi.isEmpty())
        flagAll(!anyTargetFlagged());
    else if (m_openKey)
        toggleFlag(*m_openKey);
}

void MessageActions::readTargets()
{
    if (!m_multi.isEmpty()) {
        markAll(anyTargetUnread());
        return;
    }
    if (!m_openKey)
        return;
    const MessageHeader *row = m_controller.findShown(*m_openKey);
    if (row)
        markRead(*m_openKey, !row->isRead);
}

void MessageActions::moveTargets(const QString &target)
{
    if (!m_multi.isEmpty())
        moveAll(target);
    else if (m_openKey)
        move(*m_openKey, target);
}

QString MessageActions::composeAccount() const
{
    if (!m_controller.selectedAccountId().isEmpty())
        return m_controller.selectedAccountId();
    if (m_selected && !m_selected->accountId.isEmpty())
        return m_selected->accountId;
    const auto &accounts = m_controller.accounts();
    return accounts.isEmpty() ? QString() : accounts.first().id;
}

ComposeDraft MessageActions::draft(ComposeMode mode, const std::optional<MessageBody> &message) const
{
    ComposeDraft d = message ? draftFor(mode, *message, Common::Clock::now()) : ComposeDraft{};
    if (!message)
        d.mode = mode;
    d.accountId = composeAccount();
    return d;
}

QCoro::Task<std::optional<ComposeDraft>> MessageActions::forwardSelection()
{
    const QList<MessageHeader> rows = selectedRows();
    QPointer<MessageActions> self(this);
    QList<MessageBody> bodies;
    for (const MessageHeader &row : rows) {
        const auto where = m_controller.resolve(row);
        if (!where)
            continue;
        const auto body = co_await Common::attempt(m_client.fetchBody(where->account, where->folder, row.uid),
                                                   logged("loading a message to forward"));
        if (!self)
            co_return std::nullopt;
        if (body)
            bodies.append(*body);
    }
    if (bodies.isEmpty()) {
        m_toasts.error(tr("Failed to load emails"));
        co_return std::nullopt;
    }
    ComposeDraft d = multiForwardDraft(bodies);
    d.accountId = forwardAccount(rows, m_controller.selectedAccountId());
    co_return d;
}

QCoro::Task<bool> MessageActions::createFolder(QString accountId, QString fullName, QString shownName)
{
    const MailAccount *found = m_controller.account(accountId);
    if (!found)
        co_return false;
    const MailAccount account = *found;
    m_creatingIn = accountId;
    Q_EMIT folderWorkChanged();
    QPointer<MessageActions> self(this);
    const bool done =
        co_await Common::attempt(m_client.createFolder(account, fullName),
                                 shown("creating a folder", "Failed to create folder"), &m_toasts);
    if (!self)
        co_return false;
    m_creatingIn.clear();
    Q_EMIT folderWorkChanged();
    if (!done)
        co_return false;
    m_toasts.success(tr("Folder") + QLatin1Char(' ') + quoted(shownName) + QLatin1Char(' ') + tr("created"));
    co_await m_controller.reloadFolders(accountId);
    co_return true;
}

QCoro::Task<bool> MessageActions::deleteFolder(QString accountId, MailFolder folder)
{
    const MailAccount *found = m_controller.account(accountId);
    if (!found)
        co_return false;
    const MailAccount account = *found;
    QPointer<MessageActions> self(this);
    const bool done =
        co_await Common::attempt(m_client.deleteFolder(account, folder.path),
                                 shown("deleting a folder", "Failed to delete folder"), &m_toasts);
    if (!self || !done)
        co_return false;
    m_toasts.success(tr("Folder") + QLatin1Char(' ') + quoted(folder.name) + QLatin1Char(' ') +
                     tr("deleted"));
    if (m_controller.selectedAccountId() == accountId && m_controller.currentFolder() == folder.path)
        m_controller.openFolder(accountId, QStringLiteral("INBOX"));
    co_await m_controller.reloadFolders(accountId);
    co_return true;
}

bool MessageActions::saveAttachment(const Attachment &file, const QString &path)
{
    QSaveFile out(path);
    const QByteArray bytes = QByteArray::fromBase64(file.data.toLatin1());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCWarning(lcMailActions) << "saving an attachment failed:" << out.errorString();
        m_toasts.error(tr("Failed to save attachment: ") + out.errorString());
        return false;
    }
    m_toasts.success(tr("Saved ") + QFileInfo(path).fileName());
    return true;
}

QCoro::Task<bool> MessageActions::send(ComposeDraft draft)
{
    const MailAccount *found = m_controller.account(draft.accountId);
    if (!found)
        found = m_controller.account(m_controller.selectedAccountId());
    if (!found) {
        m_toasts.error(tr("No account selected"));
        co_return false;
    }
    OutgoingMail mail;
    mail.to = recipientText(draft.to, QString());
    mail.cc = recipientText(draft.cc, QString());
    mail.bcc = recipientText(draft.bcc, QString());
    if (mail.to.isEmpty()) {
        m_toasts.error(tr("Please add at least one recipient"));
        co_return false;
    }
    const MailAccount account = *found;
    mail.subject = draft.subject;
    mail.bodyHtml = draft.bodyHtml;
    mail.bodyText = draft.body;
    mail.replyToMessageId = draft.replyToMessageId;
    mail.inReplyTo = draft.inReplyTo;
    mail.attachments = draft.attachments;
    mail.sentFolder = m_controller.folderOfType(account.id, QStringLiteral("sent"));
    QPointer<MessageActions> self(this);
    const bool done = co_await Common::attempt(m_client.send(account, mail),
                                               shown("sending mail", "Failed to send"), &m_toasts);
    if (!self || !done)
        co_return false;
    m_toasts.success(tr("Email sent!"));
    co_return true;
}

} // namespace MailView

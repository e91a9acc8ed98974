#include "mail/mailcontroller.h"

#include "mail/folderrules.h"
#include "mail/maildate.h"

#include "common/clock.h"
#include "common/modulecontext.h"
#include "common/report.h"
#include "common/toasts.h"
#include "db/database.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcMail, "quillnest.mail")

namespace MailView {

namespace {

Common::Failure logged(const QString &action)
{
    return {lcMail(), action, QString()};
}

Common::Failure shown(const QString &action, const QString &toast)
{
    return {lcMail(), action, toast};
}

QString counterKey(const QString &accountId, const QString &path)
{
    return accountId + QLatin1Char(':') + path;
}

QString typeOf(UnifiedMode mode)
{
    switch (mode) {
    case UnifiedMode::Drafts:
        return QStringLiteral("drafts");
    case UnifiedMode::Sent:
        return QStringLiteral("sent");
    default:
        return QStringLiteral("inbox");
    }
}

// Newest first; a date that does not read as a time sorts last.
void sortNewestFirst(QList<MessageHeader> &messages)
{
    std::stable_sort(messages.begin(), messages.end(), [](const MessageHeader &a, const MessageHeader &b) {
        const QDateTime ta = messageTime(a.date), tb = messageTime(b.date);
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        return ta > tb;
    });
}

QCoro::Task<void> saveFavoriteFile(Host::CommandBridge &bridge, QList<FavoriteFolder> favorites)
{
    Favorites file(bridge);
    co_await Common::attempt(file.save(favorites), logged(QStringLiteral("saving favourites")));
}

// An account whose secret is missing is not sent to the server: every command
// would fail with a login error; the panel and list say what to do instead.
bool canConnect(const MailAccount &account)
{
    return account.passwordState != PasswordState::Missing;
}

} // namespace

QString lastSyncText(const QDateTime &lastSync, const QDateTime &now)
{
    const qint64 seconds = lastSync.secsTo(now);
    if (seconds < 10)
        return QStringLiteral("Just now");
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s ago");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(lastSync.toLocalTime().time(), u"hh:mm AP");
}

MailController::MailController(const Common::ModuleContext &context, QObject *parent)
    : QObject(parent), m_db(context.db), m_toasts(context.toasts), m_userId(context.userId),
      m_bridge(context.bridge), m_store(context.db, m_secrets), m_client(context.bridge),
      m_favoriteFile(context.bridge)
{
    m_pollTimer.setInterval(kPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { poll(); });
    m_pollTimer.start();
}

MailController::~MailController() = default;

QCoro::Task<void> MailController::start()
{
    QPointer<MailController> self(this);
    const auto favorites =
        co_await Common::attempt(m_favoriteFile.load(), logged(QStringLiteral("reading favourites")));
    if (!self)
        co_return;
    if (favorites)
        m_favorites = *favorites;
    Q_EMIT favoritesChanged();
    co_await reloadAccounts();
}

const MailAccount *MailController::account(const QString &id) const
{
    for (const MailAccount &a : m_accounts) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

const QList<MessageHeader> &MailController::shownMessages() const
{
    if (m_unified != UnifiedMode::None)
        return m_unifiedMessages;
    if (m_searchResults)
        return *m_searchResults;
    return m_folderMessages;
}

int MailController::unread(const QString &accountId, const QString &path) const
{
    return m_unread.value(counterKey(accountId, path));
}

QString MailController::folderOfType(const QString &accountId, const QString &folderType) const
{
    if (folderType == QLatin1String("inbox"))
        return QStringLiteral("INBOX");
    for (const MailFolder &folder : m_folders.value(accountId)) {
        if (folder.folderType == folderType)
            return folder.path;
    }
    return {};
}

int MailController::unifiedUnread(UnifiedMode mode) const
{
    int sum = 0;
    for (const MailAccount &a : m_accounts) {
        const QString path = folderOfType(a.id, typeOf(mode));
        if (!path.isEmpty())
            sum += unread(a.id, path);
    }
    return sum;
}

bool MailController::isFavorite(const QString &accountId, const QString &path) const
{
    return m_favorites.contains(FavoriteFolder{accountId, path});
}

QString MailController::listTitle() const
{
    switch (m_unified) {
    case UnifiedMode::All:
        return QStringLiteral("All Inboxes");
    case UnifiedMode::Drafts:
        return QStringLiteral("All Drafts");
    case UnifiedMode::Sent:
        return QStringLiteral("All Sent");
    case UnifiedMode::None:
        break;
    }
    return folderTitle(m_currentFolder, m_folders.value(m_selectedAccount));
}

QString MailController::countText() const
{
    if (m_unified != UnifiedMode::None)
        return m_unifiedMessages.isEmpty()
                   ? QString()
                   : QString::number(m_unifiedMessages.size()) + QStringLiteral(" E-Mails");
    if (m_total <= 0)
        return {};
    if (m_searchResults)
        return QString::number(m_searchResults->size()) + QStringLiteral(" results");
    return QString::number(m_total) + QStringLiteral(" E-Mails");
}

QString MailController::emptyText() const
{
    if (m_searchResults)
        return QStringLiteral("No results found");
    if (m_unified != UnifiedMode::None)
        return QStringLiteral("No messages");
    if (const MailAccount *selected = account(m_selectedAccount)) {
        if (selected->passwordState == PasswordState::Missing)
            return QStringLiteral("Password missing — open Account Settings");
        return QStringLiteral("No messages in this folder");
    }
    return QStringLiteral("Select an account");
}

bool MailController::pagingShown() const
{
    return m_unified == UnifiedMode::None && !m_searchResults && m_total > kPerPage;
}

std::optional<Tagged> MailController::resolve(const MessageHeader &message) const
{
    if (!message.accountId.isEmpty()) {
        if (const MailAccount *own = account(message.accountId))
            return Tagged{*own, message.folderPath};
        return std::nullopt;
    }
    if (const MailAccount *selected = account(m_selectedAccount))
        return Tagged{*selected, m_currentFolder};
    return std::nullopt;
}

const MessageHeader *MailController::findShown(const MessageKey &key) const
{
    for (const MessageHeader &message : shownMessages()) {
        if (keyOf(message) == key)
            return &message;
    }
    return nullptr;
}

void MailController::updateShown(const MessageKey &key, const std::function<void(MessageHeader &)> &change)
{
    QList<MessageHeader> &rows = m_unified != UnifiedMode::None ? m_unifiedMessages
                                 : m_searchResults              ? *m_searchResults
                                                                : m_folderMessages;
    for (MessageHeader &message : rows) {
        if (keyOf(message) == key)
            change(message);
    }
    Q_EMIT rowsUpdated();
}

void MailController::removeShown(const QList<MessageKey> &keys)
{
    QList<MessageHeader> &rows = m_unified != UnifiedMode::None ? m_unifiedMessages
                                 : m_searchResults              ? *m_searchResults
                                                                : m_folderMessages;
    const qsizetype removed =
        rows.removeIf([&](const MessageHeader &message) { return keys.contains(keyOf(message)); });
    // The folder's total counts what left it too, so its header matches the rows.
    if (m_unified == UnifiedMode::None && !m_searchResults)
        m_total = qMax(0, m_total - int(removed));
    Q_EMIT listChanged();
}

QCoro::Task<void> MailController::reloadFolders(QString accountId)
{
    co_await loadFolders(accountId, false);
}

void MailController::restartPoll()
{
    m_pollTimer.start();
}

void MailController::setLastSync()
{
    m_lastSync = Common::Clock::now();
    Q_EMIT syncChanged();
    refreshCounters();
}

void MailController::leaveUnified()
{
    m_unified = UnifiedMode::None;
    m_unifiedMessages.clear();
}

void MailController::toggleAccount(const QString &accountId)
{
    if (!m_expanded.remove(accountId))
        m_expanded.insert(accountId);
    if (accountId != m_selectedAccount || m_unified != UnifiedMode::None) {
        openFolder(accountId, QStringLiteral("INBOX"));
        return;
    }
    Q_EMIT foldersChanged();
    loadMissingFolders();
}

void MailController::openFolder(const QString &accountId, const QString &path)
{
    leaveUnified();
    m_selectedAccount = accountId;
    m_currentFolder = path;
    m_page = 0;
    Q_EMIT viewSwitched();
    Q_EMIT foldersChanged();
    loadMissingFolders();
    loadPage();
}

void MailController::setPage(int page)
{
    if (page < 0 || m_unified != UnifiedMode::None)
        return;
    m_page = page;
    Q_EMIT viewSwitched();
    loadPage();
}

void MailController::enterUnified(UnifiedMode mode)
{
    if (mode == m_unified || mode == UnifiedMode::None)
        return;
    m_unified = mode;
    m_selectedAccount.clear();
    m_searchResults.reset();
    m_searchText.clear();
    m_page = 0;
    m_folderMessages.clear();
    m_total = 0;
    Q_EMIT viewSwitched();
    Q_EMIT foldersChanged();
    loadUnified();
}

QCoro::Task<void> MailController::loadPage()
{
    const auto *selected = account(m_selectedAccount);
    m_searchResults.reset();
    m_searchText.clear();
    m_unifiedMessages.clear();
    if (!selected || !canConnect(*selected)) {
        ++m_listRequest;
        m_listLoading = false;
        m_folderMessages.clear();
        m_total = 0;
        Q_EMIT listChanged();
        co_return;
    }
    const quint64 request = ++m_listRequest;
    const MailAccount target = *selected;
    const QString folder = m_currentFolder;
    const int page = m_page;
    // A page seen before shows at once while its fresh answer loads.
    const auto cached = m_headerCache.find(target.id, folder, page);
    m_cachedShown = cached.has_value();
    if (cached) {
        m_folderMessages = cached->messages;
        m_total = cached->total;
    }
    m_listLoading = true;
    restartPoll();
    Q_EMIT listChanged();
    QPointer<MailController> self(this);
    ++m_folderFetchesUnderWay;
    const auto answer = co_await Common::attempt(
        m_client.fetchMessages(target, folder, page, kPerPage),
        shown(QStringLiteral("loading messages"), QStringLiteral("Failed to load messages")), &m_toasts);
    if (!self)
        co_return;
    --m_folderFetchesUnderWay;
    if (request != m_listRequest)
        co_return; // another folder, page or view is current now
    m_listLoading = false;
    m_cachedShown = false;
    m_folderMessages = answer ? answer->messages : QList<MessageHeader>();
    m_total = answer ? answer->total : 0;
    Q_EMIT listChanged();
    if (answer) {
        m_headerCache.store(target.id, folder, page, *answer);
        setLastSync();
    }
}

QList<Tagged> MailController::unifiedTargets(const QList<MailAccount> &accounts, UnifiedMode mode) const
{
    QList<Tagged> targets;
    for (const MailAccount &a : accounts) {
        if (!m_folders.contains(a.id) || !canConnect(a))
            continue;
        const QString folder = folderOfType(a.id, typeOf(mode));
        if (!folder.isEmpty())
            targets.append(Tagged{a, folder});
    }
    return targets;
}

QCoro::Task<void> MailController::loadUnified()
{
    const quint64 request = ++m_listRequest;
    const UnifiedMode mode = m_unified;
    m_unifiedMessages.clear();
    m_listLoading = true;
    restartPoll();
    Q_EMIT listChanged();
    QPointer<MailController> self(this);
    // Folder lists first: the drafts and sent paths come from them.
    const QList<MailAccount> accounts = m_accounts;
    for (const MailAccount &a : accounts) {
        if (!m_folders.contains(a.id))
            co_await loadFolders(a.id, false);
        if (!self)
            co_return;
    }
    const QList<Tagged> targets = unifiedTargets(accounts, mode);
    std::vector<QCoro::Task<std::optional<MessagePage>>> calls;
    for (const Tagged &target : targets)
        calls.push_back(Common::attempt(m_client.fetchMessages(target.account, target.folder, 0, kPerPage),
                                        logged(QStringLiteral("loading a unified folder"))));
    QList<MessageHeader> merged;
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto answer = co_await std::move(calls[i]);
        if (!self)
            co_return;
        if (!answer)
            continue;
        for (MessageHeader header : answer->messages) {
            header.accountId = targets[qsizetype(i)].account.id;
            header.accountEmail = targets[qsizetype(i)].account.email;
            header.folderPath = targets[qsizetype(i)].folder;
            merged.append(header);
        }
    }
    if (request != m_listRequest)
        co_return;
    sortNewestFirst(merged);
    m_unifiedMessages = merged;
    m_listLoading = false;
    Q_EMIT listChanged();
    setLastSync();
}

void MailController::runSearch(const QString &text)
{
    const QString query = text.trimmed();
    m_searchText = text;
    if (m_unified != UnifiedMode::None || m_selectedAccount.isEmpty() || query.isEmpty())
        return;
    runSearchTask(query);
}

QCoro::Task<void> MailController::runSearchTask(QString text)
{
    const MailAccount *selected = account(m_selectedAccount);
    if (!selected)
        co_return;
    const quint64 request = ++m_listRequest;
    const MailAccount target = *selected;
    const QString folder = m_currentFolder;
    m_searchRunning = true;
    Q_EMIT listChanged();
    QPointer<MailController> self(this);
    const auto answer = co_await Common::attempt(
        m_client.search(target, folder, text, 0, kPerPage),
        shown(QStringLiteral("searching"), QStringLiteral("Search failed")), &m_toasts);
    if (!self || request != m_listRequest)
        co_return;
    m_searchRunning = false;
    if (answer)
        m_searchResults = answer->messages;
    Q_EMIT listChanged();
}

void MailController::clearSearch()
{
    ++m_listRequest; // a search still running must not bring its results back
    m_searchRunning = false;
    m_searchResults.reset();
    m_searchText.clear();
    Q_EMIT listChanged();
}

QCoro::Task<void> MailController::loadFolders(QString accountId, bool toastOnFailure)
{
    const MailAccount *found = account(accountId);
    if (!found || !canConnect(*found) || m_folderLoads.contains(accountId))
        co_return;
    const MailAccount target = *found;
    m_folderLoads.insert(accountId);
    Q_EMIT foldersChanged();
    QPointer<MailController> self(this);
    const Common::Failure failure =
        toastOnFailure ? shown(QStringLiteral("loading folders"), QStringLiteral("Failed to load folders"))
                       : logged(QStringLiteral("loading folders"));
    const auto folders = co_await Common::attempt(m_client.listFolders(target), failure, &m_toasts);
    if (!self)
        co_return;
    m_folderLoads.remove(accountId);
    if (folders && account(accountId))
        m_folders.insert(accountId, sortedFolders(*folders));
    Q_EMIT foldersChanged();
    if (folders)
        refreshCounters();
}

void MailController::loadMissingFolders()
{
    for (const MailAccount &a : m_accounts) {
        const bool wanted = m_expanded.contains(a.id) ||
                            std::any_of(m_favorites.begin(), m_favorites.end(),
                                        [&](const FavoriteFolder &f) { return f.accountId == a.id; });
        if (wanted && !m_folders.contains(a.id) && !m_folderLoads.contains(a.id))
            loadFolders(a.id, true);
    }
}

QCoro::Task<void> MailController::refreshCounters()
{
    QPointer<MailController> self(this);
    const QList<MailAccount> accounts = m_accounts;
    for (const MailAccount &a : accounts) {
        if (!m_folders.contains(a.id) || !canConnect(a))
            continue;
        QStringList paths;
        for (const MailFolder &folder : m_folders.value(a.id))
            paths.append(folder.path);
        const quint64 askedAt = m_counterChanges;
        const auto status = co_await Common::attempt(m_client.folderStatus(a, paths),
                                                     logged(QStringLiteral("refreshing unread counts")));
        if (!self)
            co_return;
        if (!status)
            continue; // the account keeps its old counters
        for (const FolderUnseen &entry : *status) {
            // A counter changed here after the question went out (a message
            // read meanwhile) is newer than this answer.
            const QString key = counterKey(a.id, entry.path);
            if (m_counterChangedAt.value(key) <= askedAt && m_counterChangesUnderWay.value(key) == 0)
                m_unread.insert(key, entry.unseen);
        }
        Q_EMIT countersChanged();
    }
}

void MailController::adjustUnread(const QString &accountId, const QString &path, int delta)
{
    const QString key = counterKey(accountId, path);
    m_unread.insert(key, std::max(0, m_unread.value(key) + delta));
    m_counterChangedAt.insert(key, ++m_counterChanges);
    Q_EMIT countersChanged();
}

void MailController::beginCounterChange(const QString &accountId, const QString &path)
{
    m_counterChangesUnderWay[counterKey(accountId, path)] += 1;
}

void MailController::endCounterChange(const QString &accountId, const QString &path, int delta)
{
    const QString key = counterKey(accountId, path);
    if (int &underWay = m_counterChangesUnderWay[key]; --underWay <= 0)
        m_counterChangesUnderWay.remove(key);
    // Stamped even without a delta: an answer asked for while the change was
    // under way may have seen part of it.
    adjustUnread(accountId, path, delta);
}

QCoro::Task<void> MailController::poll()
{
    if (m_refreshing)
        co_return;
    QPointer<MailController> self(this);
    if (m_unified != UnifiedMode::None) {
        co_await loadUnified();
        co_return;
    }
    const MailAccount *selected = account(m_selectedAccount);
    if (!selected || !canConnect(*selected))
        co_return;
    const quint64 request = m_listRequest;
    const MailAccount target = *selected;
    const auto answer = co_await Common::attempt(
        m_client.fetchMessages(target, m_currentFolder, m_page, kPerPage), logged(QStringLiteral("polling")));
    if (!self || !answer || request != m_listRequest || m_searchResults)
        co_return;
    m_folderMessages = answer->messages;
    m_total = answer->total;
    m_headerCache.store(target.id, m_currentFolder, m_page, *answer);
    Q_EMIT listChanged();
    setLastSync();
}

QCoro::Task<void> MailController::refresh()
{
    if (m_refreshing || (m_selectedAccount.isEmpty() && m_unified == UnifiedMode::None))
        co_return;
    QPointer<MailController> self(this);
    m_refreshing = true;
    restartPoll();
    Q_EMIT syncChanged();
    if (m_unified != UnifiedMode::None) {
        co_await loadUnified();
    } else {
        const QString id = m_selectedAccount;
        m_folders.remove(id);
        co_await loadFolders(id, false);
        if (!self)
            co_return;
        co_await loadPage();
    }
    if (!self)
        co_return;
    m_refreshing = false;
    Q_EMIT syncChanged();
}

void MailController::toggleFavorite(const QString &accountId, const QString &path)
{
    const FavoriteFolder favorite{accountId, path};
    if (!m_favorites.removeOne(favorite))
        m_favorites.append(favorite);
    Q_EMIT favoritesChanged();
    loadMissingFolders();
    saveFavorites();
}

void MailController::saveFavorites()
{
    // The save may outlive the view: it holds only the bridge, which outlives every view.
    saveFavoriteFile(m_bridge, m_favorites);
}

QCoro::Task<void> MailController::reloadAccounts()
{
    QPointer<MailController> self(this);
    m_accountsLoading = true;
    Q_EMIT accountsChanged();
    const auto accounts =
        co_await Common::attempt(m_store.listAccounts(m_userId), logged(QStringLiteral("loading accounts")));
    if (!self)
        co_return;
    m_accountsLoading = false;
    if (accounts) {
        m_accounts = *accounts;
        // Folder lists of accounts that are gone are dropped; the others are
        // reloaded when their connection data may have changed.
        for (auto it = m_folders.begin(); it != m_folders.end();) {
            if (account(it.key()))
                ++it;
            else
                it = m_folders.erase(it);
        }
        QSet<QString> ids;
        for (const MailAccount &a : m_accounts)
            ids.insert(a.id);
        m_headerCache.keepAccounts(ids);
    }
    Q_EMIT accountsChanged();
    if (!m_accounts.isEmpty() && m_selectedAccount.isEmpty() && m_unified == UnifiedMode::None) {
        m_expanded.insert(m_accounts.first().id);
        openFolder(m_accounts.first().id, QStringLiteral("INBOX"));
        co_return;
    }
    loadMissingFolders();
}

QCoro::Task<bool> MailController::addAccount(AccountFields fields)
{
    if (fields.email.isEmpty() || fields.imapHost.isEmpty() || fields.password.isEmpty()) {
        m_toasts.error(QStringLiteral("Please fill in all required fields"));
        co_return false;
    }
    QPointer<MailController> self(this);
    const auto id = co_await Common::attempt(
        m_store.addAccount(m_userId, fields),
        shown(QStringLiteral("adding mail account"), QStringLiteral("Failed to save account")), &m_toasts);
    if (!self || !id)
        co_return false;
    m_toasts.success(QStringLiteral("Account added!"));
    reloadAccounts();
    co_return true;
}

QCoro::Task<bool> MailController::updateAccount(QString accountId, AccountFields fields)
{
    const MailAccount *current = account(accountId);
    if (!current)
        co_return false;
    const MailAccount before = *current;
    QPointer<MailController> self(this);
    const bool saved = co_await Common::attempt(
        m_store.updateAccount(before, fields),
        shown(QStringLiteral("updating mail account"), QStringLiteral("Failed to update")), &m_toasts);
    if (!self || !saved)
        co_return false;
    m_toasts.success(QStringLiteral("Account updated"));
    m_folders.remove(accountId); // host or login may have changed
    co_await reloadAccounts();
    co_return true;
}

QCoro::Task<bool> MailController::removeAccount(QString accountId)
{
    QPointer<MailController> self(this);
    const bool removed = co_await Common::attempt(
        m_store.removeAccount(accountId),
        shown(QStringLiteral("removing mail account"), QStringLiteral("Failed to remove account")),
        &m_toasts);
    if (!self || !removed)
        co_return false;
    m_toasts.success(QStringLiteral("Account removed"));
    m_folders.remove(accountId);
    m_expanded.remove(accountId);
    if (m_selectedAccount == accountId) {
        ++m_listRequest;
        m_selectedAccount.clear();
        m_folderMessages.clear();
        m_total = 0;
        m_searchResults.reset();
        m_listLoading = false;
        Q_EMIT viewSwitched();
        Q_EMIT listChanged();
    }
    co_await reloadAccounts();
    co_return true;
}

QCoro::Task<bool> MailController::testConnection(AccountFields fields)
{
    QPointer<MailController> self(this);
    const bool ok = co_await Common::attempt(
        m_client.testConnection(fields.imapHost, fields.imapPort, fields.email, fields.password),
        shown(QStringLiteral("testing mail connection"), QStringLiteral("Connection failed")), &m_toasts);
    if (!self)
        co_return false;
    if (ok)
        m_toasts.success(QStringLiteral("Connection successful!"));
    co_return ok;
}

} // namespace MailView

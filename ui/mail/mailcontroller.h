#pragma once

#include "mail/accountstore.h"
#include "mail/favorites.h"
#include "mail/headercache.h"
#include "mail/mailclient.h"
#include "mail/records.h"
#include "mail/secretstore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

namespace Common {
struct ModuleContext;
class Toasts;
} // namespace Common

namespace MailView {

enum class UnifiedMode { None, All, Drafts, Sent };

// An account and the folder it contributes to the unified view.
struct Tagged
{
    MailAccount account;
    QString folder;
};

// The mail view's state: accounts, folder lists, the current folder or
// unified view, its page of messages, search, unread counters, favourites,
// polling. Views draw it and call its actions; it talks to the store and the
// mail commands. Only the answer of the latest list request is kept: an
// answer for a folder, page or view that is no longer current is dropped.
class MailController final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPerPage = 50;
    static constexpr int kPollMs = 60 * 1000;

    MailController(const Common::ModuleContext &context, QObject *parent = nullptr);
    ~MailController() override;

    // Reads favourites and accounts (the view calls it once when mounted).
    QCoro::Task<void> start();

    const QList<MailAccount> &accounts() const { return m_accounts; }
    const MailAccount *account(const QString &id) const;
    bool accountsLoading() const { return m_accountsLoading; }
    bool isExpanded(const QString &id) const { return m_expanded.contains(id); }
    bool foldersLoading(const QString &id) const { return m_folderLoads.contains(id); }
    QList<MailFolder> folders(const QString &accountId) const { return m_folders.value(accountId); }
    bool hasFolders(const QString &accountId) const { return m_folders.contains(accountId); }
    QString selectedAccountId() const { return m_selectedAccount; }
    QString currentFolder() const { return m_currentFolder; }
    int page() const { return m_page; }
    int total() const { return m_total; }
    UnifiedMode unifiedMode() const { return m_unified; }
    bool isSearching() const { return m_searchResults.has_value(); }
    bool listLoading() const { return m_listLoading; }
    // Folder pages asked for and not answered yet, the superseded ones too.
    int folderFetchesUnderWay() const { return m_folderFetchesUnderWay; }
    // The folder page shown while it loads is the one cached from the last visit.
    bool showingCachedList() const
    {
        return m_cachedShown && m_listLoading && m_unified == UnifiedMode::None && !m_searchResults;
    }
    bool searchRunning() const { return m_searchRunning; }
    bool refreshing() const { return m_refreshing; }
    QString searchText() const { return m_searchText; }
    // What the list shows: unified rows, else search results, else the folder page.
    const QList<MessageHeader> &shownMessages() const;
    int unread(const QString &accountId, const QString &path) const;
    // Sum over the accounts of the unread count of their folder of that type.
    int unifiedUnread(UnifiedMode mode) const;
    const QList<FavoriteFolder> &favorites() const { return m_favorites; }
    bool isFavorite(const QString &accountId, const QString &path) const;
    std::optional<QDateTime> lastSync() const { return m_lastSync; }
    QString listTitle() const;
    // "N E-Mails" / "N results", empty when nothing to count.
    QString countText() const;
    QString emptyText() const;
    bool pagingShown() const;
    // The account's folder of a type ("INBOX" for inbox), empty when none.
    QString folderOfType(const QString &accountId, const QString &folderType) const;

    // The account and folder of a shown row: its own in the unified list,
    // else the selected account and the current folder.
    std::optional<Tagged> resolve(const MessageHeader &message) const;
    // The shown row with that key, or null.
    const MessageHeader *findShown(const MessageKey &key) const;
    // Changes a shown row in place (rowsUpdated).
    void updateShown(const MessageKey &key, const std::function<void(MessageHeader &)> &change);
    // Takes rows out of the shown list (listChanged).
    void removeShown(const QList<MessageKey> &keys);
    // Loads the account's folder list again and replaces it.
    QCoro::Task<void> reloadFolders(QString accountId);

    // Actions of the panel and list.
    void toggleAccount(const QString &accountId);
    void openFolder(const QString &accountId, const QString &path);
    void enterUnified(UnifiedMode mode);
    void setPage(int page);
    void runSearch(const QString &text);
    void clearSearch();
    QCoro::Task<void> refresh();
    QCoro::Task<void> poll();
    void toggleFavorite(const QString &accountId, const QString &path);
    void adjustUnread(const QString &accountId, const QString &path, int delta);
    // A change of read state the server is carrying out in a folder. Until it
    // ends, an unread count the server answers for that folder may or may not
    // include it, so such answers leave the counter alone; the change's own
    // delta (0 when it failed) is applied when it ends.
    void beginCounterChange(const QString &accountId, const QString &path);
    void endCounterChange(const QString &accountId, const QString &path, int delta);

    // Account dialogs; each answers whether it worked (toasts already shown).
    QCoro::Task<bool> addAccount(AccountFields fields);
    QCoro::Task<bool> updateAccount(QString accountId, AccountFields fields);
    QCoro::Task<bool> removeAccount(QString accountId);
    QCoro::Task<bool> testConnection(AccountFields fields);
    QCoro::Task<void> reloadAccounts();

Q_SIGNALS:
    void accountsChanged();
    void foldersChanged();
    void listChanged();
    void countersChanged();
    void favoritesChanged();
    void syncChanged();
    // Shown rows changed in place; the list keeps its rows and scroll position.
    void rowsUpdated();
    // Another account, folder, page or the unified view became current: the
    // selection and the open message belong to the old list.
    void viewSwitched();

private:
    QCoro::Task<void> loadFolders(QString accountId, bool toastOnFailure);
    void loadMissingFolders();
    QCoro::Task<void> loadPage();
    QCoro::Task<void> loadUnified();
    QList<Tagged> unifiedTargets(const QList<MailAccount> &accounts, UnifiedMode mode) const;
    QCoro::Task<void> runSearchTask(QString text);
    QCoro::Task<void> refreshCounters();
    void saveFavorites();
    void setLastSync();
    void restartPoll();
    void leaveUnified();

    Db::Database &m_db;
    Common::Toasts &m_toasts;
    QString m_userId;
    Host::CommandBridge &m_bridge;
    SecretStore m_secrets;
    AccountStore m_store;
    MailClient m_client;
    Favorites m_favoriteFile;

    QList<MailAccount> m_accounts;
    bool m_accountsLoading = true;
    QSet<QString> m_expanded;
    QHash<QString, QList<MailFolder>> m_folders;
    QSet<QString> m_folderLoads;
    QString m_selectedAccount;
    QString m_currentFolder = QStringLiteral("INBOX");
    int m_page = 0;
    QList<MessageHeader> m_folderMessages;
    HeaderCache m_headerCache;
    bool m_cachedShown = false;
    int m_total = 0;
    UnifiedMode m_unified = UnifiedMode::None;
    QList<MessageHeader> m_unifiedMessages;
    std::optional<QList<MessageHeader>> m_searchResults;
    QString m_searchText;
    QHash<QString, int> m_unread;
    // Local counter changes are numbered; a refresh answer does not overwrite
    // a counter changed after it was asked for.
    quint64 m_counterChanges = 0;
    QHash<QString, quint64> m_counterChangedAt;
    QHash<QString, int> m_counterChangesUnderWay;
    QList<FavoriteFolder> m_favorites;
    std::optional<QDateTime> m_lastSync;
    bool m_listLoading = false;
    int m_folderFetchesUnderWay = 0;
    bool m_searchRunning = false;
    bool m_refreshing = false;
    // Each list request takes the next number; an answer whose number is no
    // longer the latest is dropped.
    quint64 m_listRequest = 0;
    QTimer m_pollTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// "Just now", "12s ago", "5m ago", or "3:07 PM".
QString lastSyncText(const QDateTime &lastSync, const QDateTime &now);

} // namespace MailView

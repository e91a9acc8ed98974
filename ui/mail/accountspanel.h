#pragma once

#include "mail/records.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace MailView {

class MailController;
class MessageActions;

// The left column: "Mail" with "Add account", the Favorites section with the
// unified entries, and each account with its folder tree and unread counts.
class AccountsPanel final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { FavoritesHeader, Unified, UnifiedAccount, Favorite, Account, Folder };
    enum Role { KindRole = Qt::UserRole + 1, AccountRole, PathRole, ModeRole, IndentRole };

    explicit AccountsPanel(MailController &controller, QWidget *parent = nullptr);

    // Folder creation goes through `actions` ("Creating folder..." while it runs).
    void setActions(MessageActions *actions);
    // Opens the inline "Folder name..." field at the end of the account's
    // folders, or under `parentPath` one step deeper.
    void startNewFolder(const QString &accountId, const QString &parentPath = QString());
    // The inline field while it shows, else null.
    QLineEdit *newFolderField() const { return m_newFolderField; }

    QTreeWidget *tree() const { return m_tree; }
    // The visible entry text of every row, top to bottom (for checks and screen readers).
    QStringList entryTexts() const;

Q_SIGNALS:
    void addAccountRequested();
    void settingsRequested(const QString &accountId);
    void removeRequested(const QString &accountId);
    void deleteFolderRequested(const QString &accountId, const MailView::MailFolder &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void activate(QTreeWidgetItem *item);
    void showMenu(const QPoint &pos);
    QTreeWidgetItem *addFavorites();
    void addNewFolderField(QTreeWidgetItem *account, int row, bool deeper);
    void submitNewFolder();
    void closeNewFolder();

    MailController &m_controller;
    QTreeWidget *m_tree;
    QStackedWidget *m_states;
    QPushButton *m_addButton;
    bool m_favoritesOpen = true;
    bool m_rebuilding = false;
    QString m_openedAtLastBuild; // account, folder and view current at the last rebuild
    MessageActions *m_actions = nullptr;
    // The inline new-folder field: its account, parent path (empty for a
    // top-level folder) and text survive the tree's rebuilds.
    QString m_newFolderAccount;
    QString m_newFolderParent;
    QString m_newFolderText;
    QLineEdit *m_newFolderField = nullptr;
};

// The icon name of a folder type.
QString folderIcon(const QString &folderType);

} // namespace MailView

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace MailView {

class MailController;

// The left column: "Mail" with "Add account", the Favorites section with the
// unified entries, and each account with its folder tree and unread counts.
class AccountsPanel final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { FavoritesHeader, Unified, UnifiedAccount, Favorite, Account, Folder };
    enum Role { KindRole = Qt::UserRole + 1, AccountRole, PathRole, ModeRole, IndentRole };

    explicit AccountsPanel(MailController &controller, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    // The visible entry text of every row, top to bottom (for checks and screen readers).
    QStringList entryTexts() const;

Q_SIGNALS:
    void addAccountRequested();
    void settingsRequested(const QString &accountId);
    void removeRequested(const QString &accountId);

private:
    void rebuild();
    void activate(QTreeWidgetItem *item);
    void showMenu(const QPoint &pos);
    QTreeWidgetItem *addFavorites();

    MailController &m_controller;
    QTreeWidget *m_tree;
    QStackedWidget *m_states;
    QPushButton *m_addButton;
    bool m_favoritesOpen = true;
    bool m_rebuilding = false;
    QString m_openedAtLastBuild; // account, folder and view current at the last rebuild
};

// The icon name of a folder type.
QString folderIcon(const QString &folderType);

} // namespace MailView

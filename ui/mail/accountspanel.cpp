#include "mail/accountspanel.h"

#include "common/icons.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "mail/folderrules.h"
#include "mail/mailcontroller.h"
#include "mail/messageactions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace MailView {

namespace {

constexpr int kIndentPx = 16; // one indent step of a nested custom folder

// Shifts nested custom folders by one step; the tree's own levels stay as they are.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted = option;
        if (index.data(AccountsPanel::IndentRole).toBool())
            shifted.rect.adjust(kIndentPx, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

QIcon tinted(const QString &name)
{
    return Common::Icons::icon(name, QColor(QLatin1String(Common::Colors::kMuted)),
                               QColor(QLatin1String(Common::Colors::kText)));
}

QString withCount(const QString &text, int count)
{
    return count > 0 ? text + QStringLiteral("  ") + QString::number(count) : text;
}

QTreeWidgetItem *entry(AccountsPanel::Kind kind, const QString &text, const QString &accountId = QString(),
                       const QString &path = QString())
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, AccountsPanel::KindRole, int(kind));
    item->setData(0, AccountsPanel::AccountRole, accountId);
    item->setData(0, AccountsPanel::PathRole, path);
    return item;
}

AccountsPanel::Kind kindOf(const QTreeWidgetItem *item)
{
    return AccountsPanel::Kind(item->data(0, AccountsPanel::KindRole).toInt());
}

// What an entry stands for, whatever its text (counts change on every refresh).
QString positionKey(const QTreeWidgetItem *item)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(item->data(0, AccountsPanel::KindRole).toInt())
        .arg(item->data(0, AccountsPanel::AccountRole).toString(),
             item->data(0, AccountsPanel::PathRole).toString())
        .arg(item->data(0, AccountsPanel::ModeRole).toInt());
}

QTreeWidgetItem *findByKey(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (positionKey(*it) == key)
            return *it;
    }
    return nullptr;
}

} // namespace

QString folderIcon(const QString &folderType)
{
    static const QHash<QString, QString> icons{{QStringLiteral("inbox"), QStringLiteral("mail")},
                                               {QStringLiteral("sent"), QStringLiteral("send")},
                                               {QStringLiteral("drafts"), QStringLiteral("file-pen")},
                                               {QStringLiteral("trash"), QStringLiteral("trash")},
                                               {QStringLiteral("spam"), QStringLiteral("alert-triangle")},
                                               {QStringLiteral("archive"), QStringLiteral("download")}};
    return icons.value(folderType, QStringLiteral("folder-kanban"));
}

AccountsPanel::AccountsPanel(MailController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_tree(new QTreeWidget), m_states(new QStackedWidget),
      m_addButton(new QPushButton)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tr("Mail"));
    title->setProperty("role", "heading");
    header->addWidget(title);
    header->addStretch();
    m_addButton->setIcon(tinted(QStringLiteral("plus")));
    m_addButton->setToolTip(tr("Add account"));
    m_addButton->setAccessibleName(tr("Add account"));
    m_addButton->setFlat(true);
    header->addWidget(m_addButton);
    layout->addLayout(header);
    connect(m_addButton, &QPushButton::clicked, this, &AccountsPanel::addAccountRequested);

    auto *loading = new QWidget;
    auto *loadingLayout = new QHBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Common::Spinner(20, QColor(QLatin1String(Common::Colors::kMuted))));
    loadingLayout->addStretch();
    loading->setAccessibleName(tr("Loading accounts"));

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(4, 0, 4, 0);
    auto *emptyText = new QLabel(tr("No email accounts"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    auto *emptyAdd = new QPushButton(tr("Add Account"));
    emptyAdd->setProperty("variant", "primary");
    emptyLayout->addStretch();
    emptyLayout->addWidget(emptyText);
    emptyLayout->addWidget(emptyAdd, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    connect(emptyAdd, &QPushButton::clicked, this, &AccountsPanel::addAccountRequested);

    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(tr("Mail folders"));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setItemDelegate(new IndentDelegate(m_tree));
    m_tree->setRootIsDecorated(true);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setFrameShape(QFrame::NoFrame);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { activate(item); });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (m_tree->hasFocus() && !m_tree->underMouse())
            activate(item); // Enter; clicks come through itemClicked
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, &AccountsPanel::showMenu);
    // The arrows of the tree change the controller's state too, so a rebuild keeps them.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!m_rebuilding && kindOf(item) == Kind::Account &&
            !m_controller.isExpanded(item->data(0, AccountRole).toString()))
            m_controller.toggleAccount(item->data(0, AccountRole).toString());
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (m_rebuilding)
            return;
        if (kindOf(item) == Kind::FavoritesHeader)
            m_favoritesOpen = false;
        else if (kindOf(item) == Kind::Account &&
                 m_controller.isExpanded(item->data(0, AccountRole).toString()))
            m_controller.toggleAccount(item->data(0, AccountRole).toString());
    });

    m_states->addWidget(loading);
    m_states->addWidget(empty);
    m_states->addWidget(m_tree);
    layout->addWidget(m_states, 1);

    for (auto signal : {&MailController::accountsChanged, &MailController::foldersChanged,
                        &MailController::countersChanged, &MailController::favoritesChanged})
        connect(&controller, signal, this, &AccountsPanel::rebuild);
    rebuild();
}

QTreeWidgetItem *AccountsPanel::addFavorites()
{
    const auto &accounts = m_controller.accounts();
    QList<QTreeWidgetItem *> favorites;
    for (const FavoriteFolder &favorite : m_controller.favorites()) {
        const MailAccount *account = m_controller.account(favorite.accountId);
        if (!account)
            continue; // kept in the file, hidden while its account is gone
        MailFolder folder{favorite.folderPath, favorite.folderPath, QString()};
        bool listed = favorite.folderPath == QLatin1String("INBOX");
        for (const MailFolder &candidate : m_controller.folders(account->id)) {
            if (candidate.path == favorite.folderPath) {
                folder = candidate;
                listed = true;
            }
        }
        if (!listed)
            continue;
        if (folder.folderType.isEmpty())
            folder.folderType = QStringLiteral("inbox");
        const QString owner = account->displayName.isEmpty() ? account->email.section(QLatin1Char('@'), 0, 0)
                                                             : account->displayName;
        auto *item = entry(Kind::Favorite,
                           withCount(folderLabel(folder) + QStringLiteral(" - ") + owner,
                                     m_controller.unread(account->id, folder.path)),
                           account->id, folder.path);
        item->setIcon(0, tinted(folderIcon(folder.folderType)));
        favorites.append(item);
    }
    if (accounts.size() <= 1 && m_controller.favorites().isEmpty())
        return nullptr;
    auto *section = entry(Kind::FavoritesHeader, tr("Favorites"));
    if (accounts.size() > 1) {
        struct UnifiedEntry
        {
            UnifiedMode mode;
            QString text;
            QString type;
        };
        const QList<UnifiedEntry> unified{{UnifiedMode::All, tr("All Inboxes"), QStringLiteral("inbox")},
                                          {UnifiedMode::Drafts, tr("All Drafts"), QStringLiteral("drafts")},
                                          {UnifiedMode::Sent, tr("All Sent"), QStringLiteral("sent")}};
        for (const UnifiedEntry &u : unified) {
            auto *item = entry(Kind::Unified, withCount(u.text, m_controller.unifiedUnread(u.mode)));
            item->setData(0, ModeRole, int(u.mode));
            item->setIcon(0, tinted(folderIcon(u.type)));
            for (const MailAccount &account : accounts) {
                auto *sub = entry(Kind::UnifiedAccount, account.email, account.id, u.type);
                sub->setData(0, ModeRole, int(u.mode));
                item->addChild(sub);
            }
            section->addChild(item);
        }
    }
    section->addChildren(favorites);
    return section;
}

void AccountsPanel::rebuild()
{
    const auto &accounts = m_controller.accounts();
    if (m_controller.accountsLoading() && accounts.isEmpty()) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (accounts.isEmpty()) {
        m_states->setCurrentIndex(1);
        return;
    }
    m_states->setCurrentIndex(2);
    m_rebuilding = true;
    const bool fieldFocused = m_newFolderField && m_newFolderField->hasFocus();
    m_newFolderField = nullptr; // owned by the tree, which clears it now
    // The keyboard position and the scroll offset survive a rebuild (counters
    // change every minute) unless another folder or view was opened since:
    // then the opened entry becomes current.
    const QString opened = QStringLiteral("%1|%2|%3")
                               .arg(m_controller.selectedAccountId(), m_controller.currentFolder())
                               .arg(int(m_controller.unifiedMode()));
    const bool sameView = opened == m_openedAtLastBuild;
    const QString keyboardAt =
        sameView && m_tree->currentItem() ? positionKey(m_tree->currentItem()) : QString();
    const int scrolled = m_tree->verticalScrollBar()->value();
    m_openedAtLastBuild = opened;
    m_tree->clear();
    const QString selected = m_controller.selectedAccountId();
    QTreeWidgetItem *current = nullptr;
    if (QTreeWidgetItem *favorites = addFavorites()) {
        m_tree->addTopLevelItem(favorites);
        favorites->setExpanded(m_favoritesOpen);
    }
    for (const MailAccount &account : accounts) {
        QString label = account.label();
        if (m_controller.foldersLoading(account.id))
            label += QStringLiteral("  …");
        auto *item = entry(Kind::Account, label, account.id);
        const QString problem =
            account.passwordState == PasswordState::Missing ? tr("Password missing — open Account Settings")
            : account.passwordState == PasswordState::SignInExpired ? TokenKeeper::expiredMessage()
                                                                    : QString();
        item->setToolTip(0, problem.isEmpty() ? account.email : problem);
        if (!problem.isEmpty())
            item->setText(0, label + QStringLiteral(" — ") + problem);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        const QList<MailFolder> folders = m_controller.folders(account.id);
        for (const MailFolder &folder : folders) {
            auto *child = entry(Kind::Folder,
                                withCount(folderLabel(folder), m_controller.unread(account.id, folder.path)),
                                account.id, folder.path);
            child->setIcon(0, tinted(folderIcon(folder.folderType)));
            child->setData(0, IndentRole, isIndented(folder, folders));
            item->addChild(child);
            if (account.id == selected && folder.path == m_controller.currentFolder())
                current = child;
        }
        if (m_actions && m_actions->creatingFolderIn() == account.id) {
            auto *creating = entry(Kind::Folder, tr("Creating folder..."), account.id);
            creating->setData(0, KindRole, -1);
            creating->setFlags(Qt::ItemIsEnabled);
            item->insertChild(0, creating);
        }
        m_tree->addTopLevelItem(item);
        item->setExpanded(m_controller.isExpanded(account.id));
        if (m_newFolderAccount == account.id && item->isExpanded()) {
            int row = item->childCount();
            for (int i = 0; i < item->childCount(); ++i) {
                if (!m_newFolderParent.isEmpty() &&
                    item->child(i)->data(0, PathRole).toString() == m_newFolderParent)
                    row = i + 1;
            }
            addNewFolderField(item, row, !m_newFolderParent.isEmpty());
        }
    }
    if (QTreeWidgetItem *kept = keyboardAt.isEmpty() ? nullptr : findByKey(m_tree, keyboardAt)) {
        m_tree->setCurrentItem(kept);
        m_tree->verticalScrollBar()->setValue(scrolled);
    } else if (current) {
        m_tree->setCurrentItem(current);
    }
    if (m_newFolderField && fieldFocused)
        m_newFolderField->setFocus();
    m_rebuilding = false;
}

void AccountsPanel::activate(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString accountId = item->data(0, AccountRole).toString();
    const QString path = item->data(0, PathRole).toString();
    switch (kindOf(item)) {
    case Kind::FavoritesHeader:
        m_favoritesOpen = !item->isExpanded();
        item->setExpanded(m_favoritesOpen);
        break;
    case Kind::Unified:
        m_controller.enterUnified(UnifiedMode(item->data(0, ModeRole).toInt()));
        break;
    case Kind::UnifiedAccount: {
        const QString folder = m_controller.folderOfType(accountId, path);
        m_controller.openFolder(accountId, folder.isEmpty() ? m_controller.currentFolder() : folder);
        break;
    }
    case Kind::Favorite:
    case Kind::Folder:
        m_controller.openFolder(accountId, path);
        break;
    case Kind::Account:
        m_controller.toggleAccount(accountId);
        break;
    }
}

void AccountsPanel::showMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = m_tree->itemAt(pos);
    if (!item)
        return;
    const QString accountId = item->data(0, AccountRole).toString();
    const QString path = item->data(0, PathRole).toString();
    QMenu menu(this);
    switch (kindOf(item)) {
    case Kind::Account: {
        const bool favorite = m_controller.isFavorite(accountId, QStringLiteral("INBOX"));
        menu.addAction(
            favorite ? tr("Remove Inbox from Favorites") : tr("Add Inbox to Favorites"), this,
            [this, accountId] { m_controller.toggleFavorite(accountId, QStringLiteral("INBOX")); });
        menu.addAction(tr("Account Settings"), this,
                       [this, accountId] { Q_EMIT settingsRequested(accountId); });
        menu.addAction(tr("New Folder"), this, [this, accountId] { startNewFolder(accountId); });
        menu.addAction(tr("Remove Account"), this, [this, accountId] { Q_EMIT removeRequested(accountId); });
        break;
    }
    case Kind::Folder: {
        menu.addAction(m_controller.isFavorite(accountId, path) ? tr("Remove from Favorites")
                                                                : tr("Add to Favorites"),
                       this, [this, accountId, path] { m_controller.toggleFavorite(accountId, path); });
        menu.addAction(tr("New Subfolder"), this,
                       [this, accountId, path] { startNewFolder(accountId, path); });
        for (const MailFolder &folder : m_controller.folders(accountId)) {
            if (folder.path == path && canDeleteFolder(folder))
                menu.addAction(tr("Delete Folder"), this, [this, accountId, folder] {
                    Q_EMIT deleteFolderRequested(accountId, folder);
                });
        }
        break;
    }
    case Kind::Favorite:
        menu.addAction(tr("Remove from Favorites"), this,
                       [this, accountId, path] { m_controller.toggleFavorite(accountId, path); });
        break;
    default:
        return;
    }
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}

void AccountsPanel::setActions(MessageActions *actions)
{
    m_actions = actions;
    connect(actions, &MessageActions::folderWorkChanged, this, &AccountsPanel::rebuild);
}

void AccountsPanel::startNewFolder(const QString &accountId, const QString &parentPath)
{
    m_newFolderAccount = accountId;
    m_newFolderParent = parentPath;
    m_newFolderText.clear();
    if (!m_controller.isExpanded(accountId))
        m_controller.toggleAccount(accountId); // the field belongs to the open folder tree
    rebuild();
    if (m_newFolderField)
        m_newFolderField->setFocus();
}

void AccountsPanel::addNewFolderField(QTreeWidgetItem *account, int row, bool deeper)
{
    auto *item = entry(Kind::Folder, QString(), account->data(0, AccountRole).toString());
    item->setData(0, KindRole, -1);
    item->setData(0, IndentRole, deeper);
    item->setFlags(Qt::ItemIsEnabled);
    account->insertChild(row, item);
    auto *field = new QLineEdit;
    field->setPlaceholderText(tr("Folder name..."));
    field->setAccessibleName(tr("Folder name"));
    field->setText(m_newFolderText);
    if (deeper)
        field->setContentsMargins(kIndentPx, 0, 0, 0);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_newFolderText = text; });
    connect(field, &QLineEdit::returnPressed, this, &AccountsPanel::submitNewFolder);
    m_tree->setItemWidget(item, 0, field);
    m_newFolderField = field;
}

void AccountsPanel::submitNewFolder()
{
    const QString name = m_newFolderText.trimmed();
    if (name.isEmpty() || !m_actions)
        return;
    const QString accountId = m_newFolderAccount;
    QString fullName = name;
    if (!m_newFolderParent.isEmpty())
        fullName = subfolderPath(m_newFolderParent, m_controller.folders(accountId), name);
    closeNewFolder();
    m_actions->createFolder(accountId, fullName, name);
}

void AccountsPanel::closeNewFolder()
{
    m_newFolderAccount.clear();
    m_newFolderParent.clear();
    m_newFolderText.clear();
    // Later: this may run from the field's own key handler.
    QTimer::singleShot(0, this, &AccountsPanel::rebuild);
}

bool AccountsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_newFolderField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeNewFolder();
        m_tree->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QStringList AccountsPanel::entryTexts() const
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        texts.append((*it)->text(0));
    return texts;
}

} // namespace MailView

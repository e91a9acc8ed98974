#include "mail/messagemenu.h"

#include "common/icons.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "mail/accountspanel.h"
#include "mail/folderrules.h"
#include "mail/mailcontroller.h"
#include "mail/messageactions.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidgetAction>

namespace MailView {

namespace {

// The inline "Folder name" field and its "Create" button.
QWidgetAction *createFolderField(MessageActions &actions, MailController &controller, QMenu *menu,
                                 Common::PopupMenu *top)
{
    auto *action = new QWidgetAction(menu);
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    auto *name = new QLineEdit;
    name->setPlaceholderText(QObject::tr("Folder name"));
    name->setAccessibleName(QObject::tr("Folder name"));
    auto *create = new QPushButton(QObject::tr("Create"));
    row->addWidget(name, 1);
    row->addWidget(create);
    action->setDefaultWidget(box);
    const auto submit = [&actions, &controller, name, top] {
        const QString trimmed = name->text().trimmed();
        const QString accountId = controller.selectedAccountId();
        if (trimmed.isEmpty())
            return;
        // Only with a selected account: the unified view has no account to create it in.
        if (!accountId.isEmpty())
            actions.createFolder(accountId, trimmed, trimmed);
        top->close();
    };
    QObject::connect(name, &QLineEdit::returnPressed, box, submit);
    QObject::connect(create, &QPushButton::clicked, box, submit);
    QObject::connect(menu, &QMenu::aboutToShow, name, [name] { name->setFocus(); });
    return action;
}

} // namespace

Common::PopupMenu *messageMenu(MailController &controller, MessageActions &actions, const MessageHeader &row,
                               std::function<void(ComposeMode, MessageKey)> compose, QWidget *parent)
{
    auto *menu = new Common::PopupMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QObject::tr("Message actions"));
    const MessageKey key = keyOf(row);
    MessageActions *act = &actions;
    menu->addAction(QObject::tr("Open"), menu, [act, key] {
        act->clearMultiSelection();
        act->open(key);
    });
    menu->addAction(QObject::tr("Reply"), menu, [compose, key] { compose(ComposeMode::Reply, key); });
    menu->addAction(QObject::tr("Reply All"), menu, [compose, key] { compose(ComposeMode::ReplyAll, key); });
    menu->addAction(QObject::tr("Forward"), menu, [compose, key] { compose(ComposeMode::Forward, key); });
    menu->addSeparator();
    const bool read = row.isRead;
    menu->addAction(read ? QObject::tr("Mark as unread") : QObject::tr("Mark as read"), menu,
                    [act, key, read] { act->markRead(key, !read); });
    menu->addAction(QObject::tr("Move to Spam"), menu, [act, key] { act->moveToSpam(key); });
    QAction *remove = menu->addDangerAction(QObject::tr("Delete"));
    QObject::connect(remove, &QAction::triggered, menu, [act, key] { act->remove(key); });
    menu->addSeparator();
    menu->addAction(row.isFlagged ? QObject::tr("Remove Flag") : QObject::tr("Flag"), menu,
                    [act, key] { act->toggleFlag(key); });
    menu->addSeparator();

    auto *moveTo = menu->addMenu(QObject::tr("Move to"));
    const auto where = controller.resolve(row);
    const QColor muted(QLatin1String(Common::Colors::kMuted));
    if (where) {
        for (const MailFolder &folder : controller.folders(where->account.id)) {
            const QString path = folder.path;
            moveTo->addAction(Common::Icons::icon(folderIcon(folder.folderType), muted), folderLabel(folder),
                              menu, [act, key, path] { act->move(key, path); });
        }
    }
    moveTo->setEnabled(!moveTo->isEmpty());
    auto *create = menu->addMenu(QObject::tr("Create folder"));
    create->addAction(createFolderField(actions, controller, create, menu));
    return menu;
}

} // namespace MailView

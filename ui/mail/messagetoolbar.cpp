#include "mail/messagetoolbar.h"

#include "common/flowlayout.h"
#include "common/icons.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "mail/folderrules.h"
#include "mail/mailcontroller.h"
#include "mail/messageactions.h"

#include <QLabel>
#include <QToolButton>

namespace MailView {

namespace {

constexpr char kFlagOrange[] = "#f97316";

QToolButton *toolButton(const QString &icon, const QString &title)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(icon, QColor(QLatin1String(Common::Colors::kMuted)),
                                        QColor(QLatin1String(Common::Colors::kText))));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    setTitle(button, title);
    return button;
}

} // namespace

void setTitle(QToolButton *button, const QString &title)
{
    button->setToolTip(title);
    button->setAccessibleName(title);
}

MessageToolbar::MessageToolbar(MailController &controller, MessageActions &actions, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_actions(actions),
      m_reply(toolButton(QStringLiteral("arrow-left"), tr("Reply"))),
      m_replyAll(toolButton(QStringLiteral("arrow-right-left"), tr("Reply All"))),
      m_forward(toolButton(QStringLiteral("arrow-up-right"), tr("Forward"))),
      m_delete(toolButton(QStringLiteral("trash"), tr("Delete"))),
      m_move(toolButton(QStringLiteral("folder-kanban"), tr("Move to folder"))),
      m_spam(toolButton(QStringLiteral("alert-triangle"), tr("Move to Spam"))),
      m_flag(toolButton(QStringLiteral("flag"), tr("Flag"))),
      m_read(toolButton(QStringLiteral("mail"), tr("Mark as read"))), m_count(new QLabel),
      m_clear(new QToolButton)
{
    // The buttons wrap onto a second line when the pane is narrow.
    auto *row = new Common::FlowLayout(this, 2);
    row->setContentsMargins(8, 4, 8, 4);
    for (QToolButton *button : {m_reply, m_replyAll, m_forward, m_delete, m_move, m_spam, m_flag, m_read})
        row->addWidget(button);
    m_count->setStyleSheet(
        QStringLiteral("color: %1; padding-left: 8px;").arg(QLatin1String(Common::Colors::kMuted)));
    row->addWidget(m_count);
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    setTitle(m_clear, tr("Clear selection"));
    row->addWidget(m_clear);

    connect(m_reply, &QToolButton::clicked, this, [this] {
        if (m_actions.multiSelection().size() <= 1)
            Q_EMIT replyRequested();
    });
    connect(m_replyAll, &QToolButton::clicked, this, [this] {
        if (m_actions.multiSelection().size() <= 1)
            Q_EMIT replyAllRequested();
    });
    connect(m_forward, &QToolButton::clicked, this, [this] {
        if (m_actions.multiSelection().size() > 1)
            Q_EMIT forwardManyRequested();
        else
            Q_EMIT forwardRequested();
    });
    connect(m_delete, &QToolButton::clicked, &m_actions, &MessageActions::deleteTargets);
    connect(m_spam, &QToolButton::clicked, &m_actions, &MessageActions::spamTargets);
    connect(m_flag, &QToolButton::clicked, &m_actions, &MessageActions::flagTargets);
    connect(m_read, &QToolButton::clicked, &m_actions, &MessageActions::readTargets);
    connect(m_move, &QToolButton::clicked, this, &MessageToolbar::showMoveMenu);
    connect(m_clear, &QToolButton::clicked, &m_actions, &MessageActions::clearMultiSelection);
    connect(&actions, &MessageActions::selectionChanged, this, &MessageToolbar::refresh);
    connect(&actions, &MessageActions::openChanged, this, &MessageToolbar::refresh);
    connect(&controller, &MailController::rowsUpdated, this, &MessageToolbar::refresh);
    connect(&controller, &MailController::foldersChanged, this, &MessageToolbar::refresh);
    refresh();
}

bool MessageToolbar::hasTargets() const
{
    return !m_actions.multiSelection().isEmpty() || m_actions.openMessage().has_value();
}

void MessageToolbar::refresh()
{
    setVisible(hasTargets());
    const int selected = int(m_actions.multiSelection().size());
    const bool many = selected > 1;
    setTitle(m_reply, many ? tr("Reply (select single email)") : tr("Reply"));
    setTitle(m_replyAll, many ? tr("Reply All (select single email)") : tr("Reply All"));
    // Dimmed, not disabled: still focusable, so a screen reader can read why.
    for (QToolButton *button : {m_reply, m_replyAll})
        button->setIcon(Common::Icons::icon(
            button == m_reply ? QStringLiteral("arrow-left") : QStringLiteral("arrow-right-left"),
            QColor(QLatin1String(many ? Common::Colors::kBorder : Common::Colors::kMuted)),
            QColor(QLatin1String(many ? Common::Colors::kBorder : Common::Colors::kText))));
    setTitle(m_forward, many ? tr("Forward ") + QString::number(selected) + tr(" emails") : tr("Forward"));
    m_move->setVisible(!m_controller.selectedAccountId().isEmpty());
    const bool flagged = m_actions.anyTargetFlagged();
    setTitle(m_flag, flagged ? tr("Remove Flag") : tr("Flag"));
    m_flag->setIcon(Common::Icons::icon(
        QStringLiteral("flag"), QColor(QLatin1String(flagged ? kFlagOrange : Common::Colors::kMuted)),
        QColor(QLatin1String(flagged ? kFlagOrange : Common::Colors::kText))));
    setTitle(m_read, m_actions.anyTargetUnread() ? tr("Mark as read") : tr("Mark as unread"));
    m_count->setVisible(many);
    m_count->setText(QString::number(selected) + tr(" selected"));
    m_clear->setVisible(selected > 0);
}

void MessageToolbar::showMoveMenu()
{
    const QString accountId = m_controller.selectedAccountId();
    if (accountId.isEmpty())
        return;
    auto *menu = new Common::PopupMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(tr("Move to folder"));
    for (const MailFolder &folder : m_controller.folders(accountId)) {
        if (folder.path == m_controller.currentFolder())
            continue;
        const QString path = folder.path;
        menu->addAction(folderLabel(folder), this, [this, path] { m_actions.moveTargets(path); });
    }
    menu->openBelow(m_move);
}

} // namespace MailView

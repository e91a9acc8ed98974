#include "mail/messagelistpane.h"

#include "common/clock.h"
#include "common/icons.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "mail/mailcontroller.h"
#include "mail/messageactions.h"
#include "mail/messagedelegate.h"
#include "mail/messagelistmodel.h"
#include "mail/messagemenu.h"

#include "common/popupmenu.h"
#include <QKeyEvent>
#include <QMouseEvent>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace MailView {

namespace {

constexpr int kSyncLabelMs = 30 * 1000; // the last-sync label is re-read every 30 s

QColor muted()
{
    return QColor(QLatin1String(Common::Colors::kMuted));
}

} // namespace

MessageListPane::MessageListPane(MailController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(new MessageListModel(controller, this)),
      m_title(new QLabel), m_count(new QLabel), m_sync(new QLabel),
      m_newEmail(new QPushButton(tr("New Email"))), m_refresh(new QPushButton), m_search(new QLineEdit),
      m_clearSearch(new QToolButton), m_states(new QStackedWidget), m_empty(new QLabel),
      m_list(new QListView), m_paging(new QWidget), m_previous(new QPushButton(tr("Previous"))),
      m_pageLabel(new QLabel), m_next(new QPushButton(tr("Next"))), m_syncTimer(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    // Title and count on the left, the actions on the right; in a column too
    // narrow for both the actions move to a line of their own (fitHeader).
    auto *titleGroup = new QHBoxLayout;
    auto *actionsGroup = new QHBoxLayout;
    m_titleGroup = titleGroup;
    m_actionsGroup = actionsGroup;
    m_title->setProperty("role", "heading");
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(Common::Colors::kMuted)));
    m_sync->setStyleSheet(m_count->styleSheet());
    titleGroup->addWidget(m_title);
    titleGroup->addWidget(m_count);
    titleGroup->addStretch();
    actionsGroup->addStretch();
    actionsGroup->addWidget(m_sync);
    m_newEmail->setProperty("variant", "primary");
    actionsGroup->addWidget(m_newEmail);
    m_refresh->setIcon(Common::Icons::icon(QStringLiteral("repeat"), muted()));
    m_refresh->setToolTip(tr("Refresh"));
    m_refresh->setAccessibleName(tr("Refresh"));
    m_refresh->setFlat(true);
    actionsGroup->addWidget(m_refresh);
    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header->addLayout(titleGroup, 1);
    m_header->addLayout(actionsGroup);
    layout->addLayout(m_header);

    auto *searchRow = new QHBoxLayout;
    m_search->setPlaceholderText(tr("Search emails..."));
    m_search->setAccessibleName(tr("Search emails"));
    m_search->setClearButtonEnabled(false);
    m_clearSearch->setText(QStringLiteral("✕"));
    m_clearSearch->setToolTip(tr("Clear search"));
    m_clearSearch->setAccessibleName(tr("Clear search"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clearSearch);
    layout->addLayout(searchRow);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Common::Spinner(24, muted()), 0, Qt::AlignHCenter);
    loadingLayout->addStretch();
    loading->setAccessibleName(tr("Loading messages"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new MessageDelegate(m_list));
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->setAccessibleName(tr("Messages"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // rows elide instead
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_states->addWidget(loading);
    m_states->addWidget(m_empty);
    m_states->addWidget(m_list);
    layout->addWidget(m_states, 1);

    auto *paging = new QHBoxLayout(m_paging);
    paging->setContentsMargins(0, 0, 0, 0);
    paging->addWidget(m_previous);
    paging->addStretch();
    paging->addWidget(m_pageLabel);
    paging->addStretch();
    paging->addWidget(m_next);
    layout->addWidget(m_paging);

    connect(m_newEmail, &QPushButton::clicked, this, &MessageListPane::newEmailRequested);
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_controller.refresh(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_controller.runSearch(m_search->text()); });
    connect(m_clearSearch, &QToolButton::clicked, this, [this] { m_controller.clearSearch(); });
    connect(m_previous, &QPushButton::clicked, this,
            [this] { m_controller.setPage(m_controller.page() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_controller.setPage(m_controller.page() + 1); });
    connect(&controller, &MailController::listChanged, this, &MessageListPane::refreshState);
    connect(&controller, &MailController::foldersChanged, this, &MessageListPane::refreshState);
    connect(&controller, &MailController::syncChanged, this, &MessageListPane::refreshState);
    connect(m_syncTimer, &QTimer::timeout, this, &MessageListPane::refreshSync);
    m_syncTimer->start(kSyncLabelMs);
    refreshState();
}

void MessageListPane::setActions(MessageActions *actions)
{
    m_actions = actions;
    m_model->setActions(actions);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListView::customContextMenuRequested, this, &MessageListPane::showRowMenu);
}

MessageKey MessageListPane::keyAt(int row) const
{
    const MessageHeader *h = m_model->header(row);
    return h ? keyOf(*h) : MessageKey{};
}

bool MessageListPane::eventFilter(QObject *watched, QEvent *event)
{
    if (m_actions && watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            return mousePress(static_cast<QMouseEvent *>(event));
        // The second click of a double click does nothing more.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    if (m_actions && watched == m_list && event->type() == QEvent::KeyPress)
        return keyPress(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool MessageListPane::mousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QModelIndex index = m_list->indexAt(event->position().toPoint());
    if (!index.isValid())
        return true;
    m_list->setCurrentIndex(index);
    m_list->setFocus(Qt::MouseFocusReason);
    const MessageKey key = keyAt(index.row());
    const QRect check =
        MessageDelegate::checkRect(m_list->visualRect(index), m_list->fontMetrics().lineSpacing());
    if (check.adjusted(-4, -4, 4, 4).contains(event->position().toPoint()))
        m_actions->toggle(key);
    else
        m_actions->click(key, event->modifiers());
    return true;
}

bool MessageListPane::keyPress(QKeyEvent *event)
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return false;
    const MessageKey key = keyAt(current.row());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_actions->clearMultiSelection();
        m_actions->open(key);
        return true;
    case Qt::Key_Space:
        m_actions->toggle(key);
        return true;
    case Qt::Key_Delete:
        if (!m_actions->multiSelection().isEmpty())
            m_actions->deleteAll();
        else
            m_actions->remove(key);
        return true;
    case Qt::Key_Menu:
        showRowMenu(m_list->visualRect(current).center());
        return true;
    default:
        return false;
    }
}

void MessageListPane::showRowMenu(const QPoint &pos)
{
    const QModelIndex index = m_list->indexAt(pos);
    const MessageHeader *row = index.isValid() ? m_model->header(index.row()) : nullptr;
    if (!row || !m_actions)
        return;
    auto *menu = messageMenu(
        m_controller, *m_actions, *row,
        [this](ComposeMode mode, MessageKey key) { Q_EMIT composeRequested(mode, key); }, this);
    menu->openAt(m_list->viewport()->mapToGlobal(pos));
}

void MessageListPane::refreshState()
{
    const bool unified = m_controller.unifiedMode() != UnifiedMode::None;
    const bool hasTarget = unified || !m_controller.selectedAccountId().isEmpty();
    m_title->setText(unified || hasTarget ? m_controller.listTitle() : tr("Inbox"));
    m_count->setText(m_controller.countText());
    m_newEmail->setEnabled(hasTarget);
    m_refresh->setEnabled(hasTarget && !m_controller.refreshing());
    m_refresh->setToolTip(m_controller.refreshing() ? tr("Refreshing…") : tr("Refresh"));
    m_clearSearch->setVisible(m_controller.isSearching());
    if (m_search->text() != m_controller.searchText() && !m_search->hasFocus())
        m_search->setText(m_controller.searchText());
    m_search->setEnabled(!m_controller.searchRunning());
    if (m_controller.listLoading() && !m_controller.showingCachedList())
        m_states->setCurrentIndex(0);
    else if (m_controller.shownMessages().isEmpty()) {
        m_empty->setText(m_controller.emptyText());
        m_states->setCurrentIndex(1);
    } else
        m_states->setCurrentIndex(2);
    m_paging->setVisible(m_controller.pagingShown());
    m_previous->setEnabled(m_controller.page() > 0);
    m_next->setEnabled((m_controller.page() + 1) * MailController::kPerPage < m_controller.total());
    m_pageLabel->setText(tr("Page ") + QString::number(m_controller.page() + 1));
    refreshSync();
    fitHeader();
}

void MessageListPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeader();
}

void MessageListPane::fitHeader()
{
    const QMargins margins = layout()->contentsMargins();
    const int oneLine = m_titleGroup->sizeHint().width() + qMax(0, m_header->spacing()) +
                        m_actionsGroup->sizeHint().width() + margins.left() + margins.right();
    const auto direction = width() >= oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_header->direction() != direction)
        m_header->setDirection(direction);
}

void MessageListPane::refreshSync()
{
    const auto last = m_controller.lastSync();
    m_sync->setVisible(last.has_value());
    if (last)
        m_sync->setText(lastSyncText(*last, Common::Clock::now()));
}

} // namespace MailView

/*
 * Builds the goal page as a two-page stack: a loading page first, then the module page with the
 * header, four stat tiles, the card list and the side panels. Every `changed` signal from the
 * controller goes to refresh, which redraws the tiles, cards and panels and any open detail
 * dialog, then emits `refreshed`. Cards are kept by goal id across refreshes, so existing widgets
 * are reused and only moved when the order changes. User actions go to the controller; dialog
 * submissions run as coroutines that touch the view after an await only while the guard taken on
 * entry still holds.
 */
#include "goals/goalsview.h"

#include "common/cardreorder.h"
#include "common/choicerow.h"
#include "common/clock.h"
#include "common/guard.h"
#include "common/modulepage.h"
#include "common/pageheader.h"
#include "common/popupmenu.h"
#include "common/stattile.h"
#include "goals/goalcard.h"
#include "goals/goaldetaildialog.h"
#include "goals/goaldialog.h"
#include "goals/goalpanels.h"
#include "goals/progressdialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Goals {

namespace {

// A card is lifted for dragging once the pointer has moved this far.
constexpr int kDragThresholdPx = 5;

} // namespace

GoalsView::GoalsView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_controller(new GoalsController(context.db, context.userId, this)), m_pages(new QStackedWidget),
      m_cardList(new QVBoxLayout), m_reorder(new Common::CardReorder(kDragThresholdPx, this)),
      m_status(new StatusPanel), m_categories(new CategoryPanel)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    // Index 0 is this loading page and refresh switches to index 1, the module page added below,
    // so the order of these two addWidget calls matters.
    m_pages->addWidget(Common::loadingPage(tr("Loading goals...")));

    m_header = new Common::PageHeader(tr("Goal Tracker"), tr("Set ambitious goals and track your progress"));
    m_filter = new Common::ChoiceRow;
    m_filter->setAccessibleName(tr("Status filter"));
    m_filter->addChoice(tr("All"), QStringLiteral("all"));
    m_filter->addChoice(tr("Active"), QStringLiteral("active"));
    m_filter->addChoice(tr("Completed"), QStringLiteral("completed"));
    // The choice values "all", "active" and "completed" reach the controller as plain strings.
    connect(m_filter, &Common::ChoiceRow::chosen, this,
            [this](const QVariant &value) { m_controller->setFilter(value.toString()); });
    m_header->addControl(m_filter);
    m_newGoal = new QPushButton(QStringLiteral("+") + tr(" New Goal"));
    m_newGoal->setProperty("variant", "primary");
    m_newGoal->setAccessibleName(tr("New Goal"));
    connect(m_newGoal, &QPushButton::clicked, this, &GoalsView::openNewGoalDialog);
    m_header->addControl(m_newGoal);
    // refresh writes these by index (0 total, 1 active, 2 completed, 3 rate), so their order must
    // match.
    m_tiles = {
        new Common::StatTile(tr("Total Goals"), tr("Global"), QStringLiteral("#f1f5f9")),
        new Common::StatTile(tr("Active Goals"), tr("Status"), QStringLiteral("#60a5fa")),
        new Common::StatTile(tr("Completed"), tr("Done"), QStringLiteral("#22c55e")),
        new Common::StatTile(tr("Completion Rate"), tr("Efficiency"), QStringLiteral("#a855f7")),
    };
    auto *page = new Common::ModulePage(m_header, m_tiles);

    QVBoxLayout *list = page->mainColumn();
    auto *heading = new QLabel(tr("Active Goals"));
    heading->setProperty("role", "heading");
    list->addWidget(heading);
    m_cardList->setSpacing(10);
    list->addLayout(m_cardList);
    auto *emptyCreate = new QPushButton(QStringLiteral("+") + tr(" Create Goal"));
    emptyCreate->setAccessibleName(tr("Create Goal"));
    connect(emptyCreate, &QPushButton::clicked, this, &GoalsView::openNewGoalDialog);
    m_empty = Common::emptyState(tr("No goals yet"),
                                 tr("Start by setting your first goal to track your progress."), emptyCreate);
    list->addWidget(m_empty);
    list->addStretch(1);
    page->sideColumn()->addWidget(m_status);
    page->sideColumn()->addWidget(m_categories);
    page->sideColumn()->addStretch(1);
    m_pages->addWidget(page);
    // Starts hidden; this view only feeds it stats in refresh.
    m_categories->hide();

    connect(m_controller, &GoalsController::changed, this, &GoalsView::refresh);
    // Card positions from the drag are handed to the controller; its `changed` signal then brings
    // refresh, which reorders the cards.
    connect(m_reorder, &Common::CardReorder::moveRequested, this,
            [this](int from, int to) { m_controller->move(from, to); });
    // Until the first load finishes, refresh returns early and the loading page stays in front.
    m_controller->reload();
    m_controller->reloadProjects();
}

bool GoalsView::isLoading() const
{
    return !m_controller->hasLoaded();
}

void GoalsView::refresh()
{
    if (!m_controller->hasLoaded())
        return;
    m_pages->setCurrentIndex(1);
    const GoalStats &stats = m_controller->stats();
    m_tiles[0]->setValue(Common::twoDigitCount(stats.total));
    m_tiles[1]->setValue(QString::number(stats.active));
    m_tiles[2]->setValue(QString::number(stats.completed));
    m_tiles[3]->setValue(QString::number(stats.completionRate), QStringLiteral("%"));
    syncCards();
    m_status->setStats(stats);
    m_categories->setStats(stats);
    // An open detail dialog gets the fresh copy of its goal; if the controller no longer has that
    // goal, the dialog keeps the one it had.
    if (m_detail) {
        if (const std::optional<Goal> goal = m_controller->goal(m_detail->goal().id))
            m_detail->setGoal(*goal);
    }
    Q_EMIT refreshed();
}

void GoalsView::syncCards()
{
    // Read once so that every card is measured against the same instant.
    const QDateTime now = Common::Clock::now();
    QHash<QString, GoalCard *> kept;
    QList<GoalCard *> order;
    for (const Goal &goal : m_controller->goals()) {
        // take removes each still-listed goal from m_cards, so after the loop m_cards holds only
        // cards whose goals are gone, and those are deleted below. Example: cards A, B, C and
        // goals now C, A leave B behind to be deleted.
        GoalCard *card = m_cards.take(goal.id);
        if (!card) {
            card = new GoalCard;
            connect(card, &GoalCard::openRequested, this, &GoalsView::openDetail);
            connect(card, &GoalCard::menuRequested, this, &GoalsView::showMenu);
        }
        card->setGoal(goal, now);
        kept.insert(goal.id, card);
        order.append(card);
    }
    for (GoalCard *card : std::as_const(m_cards))
        card->deleteLater();
    m_cards = kept;
    // The layout is rebuilt only when the sequence differs; removing and reinserting at i also
    // places new cards. With C, A after A, B, C, C goes to 0 and A to 1.
    if (order != m_order) {
        for (int i = 0; i < order.size(); ++i) {
            m_cardList->removeWidget(order[i]);
            m_cardList->insertWidget(i, order[i]);
        }
        // Tab focus follows the on-screen order.
        for (int i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        m_order = order;
        m_reorder->setCards(QList<QWidget *>(order.begin(), order.end()));
    }
    // Cards added to a page that is already visible are not shown by Qt on their own, so each is
    // shown here.
    for (GoalCard *card : order)
        card->show();
    m_empty->setVisible(order.isEmpty());
}

void GoalsView::showMenu(const QString &goalId, const QPoint &globalPos)
{
    const std::optional<Goal> goal = m_controller->goal(goalId);
    // A goal that is gone by the time the menu is asked for gets no menu.
    if (!goal)
        return;
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Goal actions"));
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this,
            [this, goalId] { openEditDialog(goalId); });
    // Only numeric goals offer a progress update; milestone goals change through the detail
    // dialog.
    if (goal->goalType == GoalType::Numeric)
        connect(menu->addAction(tr("Update Progress")), &QAction::triggered, this,
                [this, goalId] { openProgressDialog(goalId); });
    connect(menu->addAction(tr("View Details")), &QAction::triggered, this,
            [this, goalId] { openDetail(goalId); });
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this, [this, goalId] {
        // A detail dialog showing the goal being deleted is closed first, so it is not left
        // showing a removed goal.
        if (m_detail && m_detail->goal().id == goalId)
            m_detail->dismiss();
        m_controller->remove(goalId);
    });
    menu->openAt(globalPos);
}

void GoalsView::openNewGoalDialog()
{
    // At most one goal dialog is open; a second request closes the first.
    if (m_goalDialog)
        m_goalDialog->dismiss();
    m_goalDialog = new GoalDialog(nullptr, m_controller->projects(), this);
    connect(m_goalDialog, &GoalDialog::submitted, this,
            [this, dialog = m_goalDialog](const GoalForm &form) { save(dialog, QString(), form); });
    m_goalDialog->open(m_goalDialog->titleField());
}

void GoalsView::openEditDialog(const QString &goalId)
{
    const std::optional<Goal> goal = m_controller->goal(goalId);
    if (!goal)
        return;
    if (m_goalDialog)
        m_goalDialog->dismiss();
    m_goalDialog = new GoalDialog(&*goal, m_controller->projects(), this);
    connect(m_goalDialog, &GoalDialog::submitted, this,
            [this, goalId, dialog = m_goalDialog](const GoalForm &form) { save(dialog, goalId, form); });
    m_goalDialog->open(m_goalDialog->titleField());
}

void GoalsView::openProgressDialog(const QString &goalId)
{
    const std::optional<Goal> goal = m_controller->goal(goalId);
    if (!goal)
        return;
    if (m_progress)
        m_progress->dismiss();
    m_progress = new ProgressDialog(*goal, this);
    connect(m_progress, &ProgressDialog::submitted, this,
            [this, dialog = m_progress](const QString &id, double value, const QString &note) {
                logFromDialog(dialog, id, value, note);
            });
    m_progress->open(m_progress->valueField());
    // Selecting the prefilled value lets typing replace it.
    m_progress->valueField()->selectAll();
}

void GoalsView::openDetail(const QString &goalId)
{
    const std::optional<Goal> goal = m_controller->goal(goalId);
    if (!goal)
        return;
    if (m_detail)
        m_detail->dismiss();
    m_detail = new GoalDetailDialog(*goal, this);
    // Each detail action goes to the controller, and the dialog's milestones and log are reloaded
    // only when the change was stored.
    connect(m_detail, &GoalDetailDialog::progressSubmitted, this,
            [this](const QString &id, double value, const QString &note) {
                afterDetailChange(m_controller->logProgress(id, value, note));
            });
    connect(m_detail, &GoalDetailDialog::milestoneAdded, this,
            [this](const QString &id, const QString &title) {
                afterDetailChange(m_controller->addMilestone(id, title));
            });
    connect(m_detail, &GoalDetailDialog::milestoneToggled, this,
            [this](const QString &id) { afterDetailChange(m_controller->toggleMilestone(id)); });
    connect(m_detail, &GoalDetailDialog::milestoneDeleted, this,
            [this](const QString &id) { afterDetailChange(m_controller->deleteMilestone(id)); });
    m_detail->open();
    // Started without waiting; the dialog is open and fills in when the load completes.
    reloadDetail();
}

QCoro::Task<void> GoalsView::reloadDetail()
{
    // A local copy, so if the dialog is closed and deleted during the await the pointer becomes
    // null and nothing is drawn into it.
    const QPointer<GoalDetailDialog> dialog = m_detail;
    if (!dialog)
        co_return;
    const std::optional<GoalDetail> detail = co_await m_controller->loadDetail(dialog->goal().id);
    // A failed read keeps what the dialog showed.
    if (dialog && detail) {
        dialog->setDetail(*detail);
        Q_EMIT detailLoaded();
    }
}

QCoro::Task<void> GoalsView::afterDetailChange(QCoro::Task<bool> change)
{
    const Common::ViewGuard<GoalsView> guard(this);
    // The controller's task reports whether the change was stored; a reload happens only then, and
    // only while the view still exists.
    const bool stored = co_await std::move(change);
    if (guard && stored)
        co_await reloadDetail();
}

QCoro::Task<void> GoalsView::save(QPointer<GoalDialog> dialog, QString editedId, GoalForm form)
{
    const Common::ViewGuard<GoalsView> guard(this);
    const bool saved = co_await m_controller->save(editedId, form);
    // The dialog is told the outcome through settle only while the view still exists.
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

QCoro::Task<void> GoalsView::logFromDialog(QPointer<ProgressDialog> dialog, QString goalId, double value,
                                           QString note)
{
    const Common::ViewGuard<GoalsView> guard(this);
    const bool saved = co_await m_controller->logProgress(goalId, value, note);
    if (!guard)
        co_return;
    Common::ModalDialog::settle(dialog, saved);
    // A detail dialog on the same goal also reloads, so its log and chart show the new entry.
    if (saved && m_detail && m_detail->goal().id == goalId)
        co_await reloadDetail();
}

} // namespace Goals

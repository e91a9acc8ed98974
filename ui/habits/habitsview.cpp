#include "habits/habitsview.h"

#include "common/cardreorder.h"
#include "common/choicerow.h"
#include "common/guard.h"
#include "common/modulepage.h"
#include "common/pageheader.h"
#include "common/popupmenu.h"
#include "common/spinner.h"
#include "common/stattile.h"
#include "habits/datestrip.h"
#include "habits/habitcard.h"
#include "habits/habitdialog.h"
#include "habits/habitpanels.h"
#include "habits/habitscontroller.h"
#include "habits/habitsummary.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Habits {

namespace {

// A card is lifted for dragging once the pointer has moved this far.
constexpr int kDragThresholdPx = 8;

} // namespace

HabitsView::HabitsView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_controller(new HabitsController(context.db, context.userId, &context.toasts, this)),
      m_pages(new QStackedWidget), m_cardList(new QVBoxLayout),
      m_reorder(new Common::CardReorder(kDragThresholdPx, this)), m_overview(new WeeklyOverviewPanel),
      m_streaks(new ActiveStreaksPanel), m_milestones(new MilestonesPanel)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->addWidget(Common::loadingPage(tr("Loading habits...")));

    m_tiles = {
        new Common::StatTile(tr("Total Habits"), tr("Global"), QStringLiteral("#f1f5f9")),
        new Common::StatTile(tr("Today's Progress"), tr("Status"), QStringLiteral("#60a5fa")),
        new Common::StatTile(tr("Best Streak"), tr("Momentum"), QStringLiteral("#f97316")),
        new Common::StatTile(tr("Avg Completion Rate"), tr("Efficiency"), QStringLiteral("#22c55e")),
    };
    auto *page = new Common::ModulePage(buildHeader(), m_tiles);

    QVBoxLayout *routines = page->mainColumn();
    auto *heading = new QLabel(tr("Active Routines"));
    heading->setProperty("role", "heading");
    routines->addWidget(heading);
    m_cardList->setSpacing(10);
    routines->addLayout(m_cardList);
    auto *emptyCreate = new QPushButton(tr("Create Habit"));
    emptyCreate->setAccessibleName(emptyCreate->text());
    connect(emptyCreate, &QPushButton::clicked, this, &HabitsView::openNewHabitDialog);
    m_empty =
        Common::emptyState(tr("No habits yet"),
                           tr("Start building positive routines by creating your first habit."), emptyCreate);
    routines->addWidget(m_empty);
    routines->addStretch(1);
    page->sideColumn()->addWidget(m_overview);
    page->sideColumn()->addWidget(m_streaks);
    page->sideColumn()->addWidget(m_milestones);
    page->sideColumn()->addStretch(1);
    m_pages->addWidget(page);
    m_streaks->hide();

    connect(m_controller, &HabitsController::changed, this, &HabitsView::refresh);
    connect(m_controller, &HabitsController::togglingChanged, this, [this](const QString &habitId) {
        if (HabitCard *card = m_cards.value(habitId))
            card->setToggling(m_controller->isToggling(habitId));
    });
    connect(m_reorder, &Common::CardReorder::moveRequested, this,
            [this](int from, int to) { m_controller->move(from, to); });
    m_controller->reload();
}

Common::PageHeader *HabitsView::buildHeader()
{
    m_header =
        new Common::PageHeader(tr("Habit Tracker"), tr("Precision tracking for high-performance routines"));
    m_range = new Common::ChoiceRow;
    m_range->setAccessibleName(tr("Range"));
    m_range->addChoice(tr("This Week"), int(HabitRange::ThisWeek));
    m_range->addChoice(tr("7 Days"), int(HabitRange::Days7));
    m_range->addChoice(tr("30 Days"), int(HabitRange::Days30));
    m_range->addChoice(tr("90 Days"), int(HabitRange::Days90));
    connect(m_range, &Common::ChoiceRow::chosen, this,
            [this](const QVariant &value) { m_controller->setRange(HabitRange(value.toInt())); });
    m_header->addControl(m_range);

    m_newHabit = new QPushButton(QStringLiteral("+ ") + tr("New Habit"));
    m_newHabit->setProperty("variant", "primary");
    m_newHabit->setAccessibleName(tr("New Habit"));
    connect(m_newHabit, &QPushButton::clicked, this, &HabitsView::openNewHabitDialog);
    m_header->addControl(m_newHabit);
    return m_header;
}

bool HabitsView::isLoading() const
{
    return !m_controller->hasLoaded();
}

QList<HabitCard *> HabitsView::cards() const
{
    return m_order;
}

void HabitsView::refresh()
{
    if (!m_controller->hasLoaded())
        return;
    m_pages->setCurrentIndex(1);
    const QList<HabitStats> &habits = m_controller->habits();
    const QDate today = m_controller->today();

    const HabitSummary summary = summarize(habits, today);
    m_tiles[0]->setValue(Common::twoDigitCount(summary.total));
    m_tiles[1]->setValue(QString::number(summary.doneToday),
                         QStringLiteral("/ ") + QString::number(summary.total));
    m_tiles[2]->setValue(QString::number(summary.bestStreak), tr("days"));
    m_tiles[3]->setValue(QString::number(summary.averageRate), QStringLiteral("%"));

    syncCards();
    m_overview->setOverview(Habits::weeklyOverview(habits, m_controller->range()), today.dayOfWeek());
    m_streaks->setHabits(habits);
    m_milestones->setAchievements(achievements(habits));
    Q_EMIT refreshed();
}

void HabitsView::syncCards()
{
    const QList<HabitStats> &habits = m_controller->habits();
    QHash<QString, HabitCard *> kept;
    QList<HabitCard *> order;
    for (const HabitStats &habit : habits) {
        HabitCard *card = m_cards.take(habit.habit.id);
        if (!card) {
            card = new HabitCard;
            connect(card, &HabitCard::toggleTodayRequested, this,
                    [this](const QString &id) { m_controller->toggleToday(id); });
            connect(card, &HabitCard::dayToggleRequested, this,
                    [this](const QString &id, const QDate &day) { m_controller->toggleDay(id, day); });
            connect(card, &HabitCard::valueEdited, this,
                    [this](const QString &id, double value) { m_controller->setTodayValue(id, value); });
            connect(card, &HabitCard::menuRequested, this, &HabitsView::showMenu);
        }
        card->setHabit(habit, m_controller->todayValue(habit.habit.id), m_controller->days(),
                       m_controller->today());
        card->setToggling(m_controller->isToggling(habit.habit.id));
        kept.insert(habit.habit.id, card);
        order.append(card);
    }
    // Cards of habits that are gone.
    for (HabitCard *card : std::as_const(m_cards))
        card->deleteLater();
    m_cards = kept;

    if (order != m_order) {
        for (int i = 0; i < order.size(); ++i) {
            m_cardList->removeWidget(order[i]);
            m_cardList->insertWidget(i, order[i]);
        }
        // Tab follows the list order.
        for (int i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1]->dateStrip(), order[i]);
        m_order = order;
        m_reorder->setCards(QList<QWidget *>(order.begin(), order.end()));
    }
    for (HabitCard *card : order)
        card->show();
    m_empty->setVisible(order.isEmpty());
}

void HabitsView::showMenu(const QString &habitId, const QPoint &globalPos)
{
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Habit actions"));
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this,
            [this, habitId] { openEditDialog(habitId); });
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this,
            [this, habitId] { m_controller->remove(habitId); });
    menu->openAt(globalPos);
}

void HabitsView::openNewHabitDialog()
{
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog = new HabitDialog(nullptr, this);
    connect(m_dialog, &HabitDialog::submitted, this,
            [this, dialog = m_dialog](const HabitForm &form) { save(dialog, QString(), form); });
    m_dialog->open(m_dialog->nameField());
}

void HabitsView::openEditDialog(const QString &habitId)
{
    const QList<HabitStats> &habits = m_controller->habits();
    const auto found = std::find_if(habits.begin(), habits.end(), [&habitId](const HabitStats &habit) {
        return habit.habit.id == habitId;
    });
    if (found == habits.end())
        return;
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog = new HabitDialog(&found->habit, this);
    connect(m_dialog, &HabitDialog::submitted, this,
            [this, habitId, dialog = m_dialog](const HabitForm &form) { save(dialog, habitId, form); });
    m_dialog->open(m_dialog->nameField());
}

QCoro::Task<void> HabitsView::save(QPointer<HabitDialog> dialog, QString editedId, HabitForm form)
{
    const Common::ViewGuard<HabitsView> guard(this);
    const bool saved = co_await m_controller->save(editedId, form);
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

} // namespace Habits

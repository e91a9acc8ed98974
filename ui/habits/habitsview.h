#pragma once

#include "common/modulecontext.h"
#include "habits/habitdialog.h"
#include "habits/habitscontroller.h"

#include <QCoroTask>

#include <QHash>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace Common {
class CardReorder;
class ChoiceRow;
class PageHeader;
class StatTile;
} // namespace Common

namespace Habits {

class ActiveStreaksPanel;
class HabitCard;
class HabitDialog;
class HabitsController;
class MilestonesPanel;
class WeeklyOverviewPanel;
struct Habit;

// The habit page: header with the range buttons, the four figures, the
// "Active Routines" cards and the side panels (weekly overview, streaks,
// milestones). It draws the controller's state and forwards what the user
// does; cards are kept per habit so a value being typed keeps its focus.
class HabitsView final : public QWidget
{
    Q_OBJECT
public:
    explicit HabitsView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    HabitsController *controller() const { return m_controller; }
    bool isLoading() const;
    // The cards in list order.
    QList<HabitCard *> cards() const;
    HabitCard *cardFor(const QString &habitId) const { return m_cards.value(habitId); }
    Common::ChoiceRow *rangeChoice() const { return m_range; }
    QPushButton *newHabitButton() const { return m_newHabit; }
    Common::StatTile *statTile(int index) const { return m_tiles.value(index); }
    QWidget *emptyState() const { return m_empty; }
    WeeklyOverviewPanel *weeklyOverview() const { return m_overview; }
    ActiveStreaksPanel *activeStreaks() const { return m_streaks; }
    MilestonesPanel *milestones() const { return m_milestones; }
    HabitDialog *openDialog() const { return m_dialog; }
    Common::CardReorder *reorder() const { return m_reorder; }

    void openNewHabitDialog();
    void openEditDialog(const QString &habitId);

Q_SIGNALS:
    // After the view has drawn a change of the controller's state.
    void refreshed();

private:
    Common::PageHeader *buildHeader();
    void refresh();
    void syncCards();
    void showMenu(const QString &habitId, const QPoint &globalPos);
    QCoro::Task<void> save(QPointer<HabitDialog> dialog, QString editedId, HabitForm form);

    Common::ModuleContext m_context;
    HabitsController *m_controller;
    QStackedWidget *m_pages;
    Common::PageHeader *m_header = nullptr;
    Common::ChoiceRow *m_range = nullptr;
    QPushButton *m_newHabit = nullptr;
    QList<Common::StatTile *> m_tiles;
    QVBoxLayout *m_cardList;
    QWidget *m_empty = nullptr;
    QHash<QString, HabitCard *> m_cards;
    QList<HabitCard *> m_order;
    Common::CardReorder *m_reorder;
    WeeklyOverviewPanel *m_overview;
    ActiveStreaksPanel *m_streaks;
    MilestonesPanel *m_milestones;
    QPointer<HabitDialog> m_dialog;
};

} // namespace Habits

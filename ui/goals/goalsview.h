#pragma once

#include "common/modulecontext.h"
#include "goals/goaldetaildialog.h"
#include "goals/goaldialog.h"
#include "goals/goalscontroller.h"
#include "goals/progressdialog.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace Common {
class CardReorder;
class ChoiceRow;
class PageHeader;
class StatTile;
} // namespace Common

namespace Goals {

class CategoryPanel;
class GoalCard;
class StatusPanel;

// The goal page: header with the status filter, the four figures, the goal
// cards ("Active Goals") and the side panels, with the goal, detail and
// progress dialogs. It draws the controller's state and forwards what the
// user does.
class GoalsView final : public QWidget
{
    Q_OBJECT
public:
    explicit GoalsView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    GoalsController *controller() const { return m_controller; }
    bool isLoading() const;
    QList<GoalCard *> cards() const { return m_order; }
    GoalCard *cardFor(const QString &goalId) const { return m_cards.value(goalId); }
    Common::ChoiceRow *filterChoice() const { return m_filter; }
    QPushButton *newGoalButton() const { return m_newGoal; }
    Common::StatTile *statTile(int index) const { return m_tiles.value(index); }
    QWidget *emptyState() const { return m_empty; }
    StatusPanel *statusPanel() const { return m_status; }
    CategoryPanel *categoryPanel() const { return m_categories; }
    Common::CardReorder *reorder() const { return m_reorder; }
    GoalDialog *goalDialog() const { return m_goalDialog; }
    GoalDetailDialog *detailDialog() const { return m_detail; }
    ProgressDialog *progressDialog() const { return m_progress; }

    void openNewGoalDialog();
    void openEditDialog(const QString &goalId);
    void openDetail(const QString &goalId);
    void openProgressDialog(const QString &goalId);

Q_SIGNALS:
    // After the view has drawn a change of the controller's state.
    void refreshed();
    // After the detail dialog has drawn its milestones and log.
    void detailLoaded();

private:
    void refresh();
    void syncCards();
    void showMenu(const QString &goalId, const QPoint &globalPos);
    QCoro::Task<void> save(QPointer<GoalDialog> dialog, QString editedId, GoalForm form);
    QCoro::Task<void> logFromDialog(QPointer<ProgressDialog> dialog, QString goalId, double value,
                                    QString note);
    QCoro::Task<void> reloadDetail();
    QCoro::Task<void> afterDetailChange(QCoro::Task<bool> change);

    Common::ModuleContext m_context;
    GoalsController *m_controller;
    QStackedWidget *m_pages;
    Common::PageHeader *m_header = nullptr;
    Common::ChoiceRow *m_filter = nullptr;
    QPushButton *m_newGoal = nullptr;
    QList<Common::StatTile *> m_tiles;
    QVBoxLayout *m_cardList;
    QWidget *m_empty = nullptr;
    QHash<QString, GoalCard *> m_cards;
    QList<GoalCard *> m_order;
    Common::CardReorder *m_reorder;
    StatusPanel *m_status;
    CategoryPanel *m_categories;
    QPointer<GoalDialog> m_goalDialog;
    QPointer<GoalDetailDialog> m_detail;
    QPointer<ProgressDialog> m_progress;
};

} // namespace Goals

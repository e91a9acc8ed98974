#pragma once

#include "common/modaldialog.h"
#include "finance/ledgerstore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QWidget;

namespace Finance {

class CategoryDialog;
class FinanceController;

// Opens the finance dialogs over the view and runs what they ask for
// through the controller: a dialog closes after a successful save and stays
// open with its values after a failed one.
class FinanceDialogs final : public QObject
{
    Q_OBJECT
public:
    FinanceDialogs(FinanceController &controller, QWidget *anchor);

    void openNewTransaction();
    void openEditTransaction(const FinanceTransaction &transaction);
    void openCategories();
    void openNewRecurring();
    void openEditRecurring(const RecurringEntry &entry);
    void openNewBudget();
    void openEditBudget(const Budget &budget);
    void openNewGoal();
    void openEditGoal(const SavingsGoal &goal);
    void openDeposit(const SavingsGoal &goal, bool withdraw);

    // The dialog on screen, if any (for tests and the keyboard).
    Common::ModalDialog *current() const { return m_dialog; }

private:
    void show(Common::ModalDialog *dialog, QWidget *focus);
    QCoro::Task<void> settle(QPointer<Common::ModalDialog> dialog, QCoro::Task<bool> save);
    QCoro::Task<void> createCategory(QPointer<CategoryDialog> dialog, NewCategory category);

    FinanceController &m_controller;
    QWidget *m_anchor;
    QPointer<Common::ModalDialog> m_dialog;
};

} // namespace Finance

#include "finance/financedialogs.h"

#include "common/guard.h"
#include "finance/budgetdialog.h"
#include "finance/categorydialog.h"
#include "finance/depositdialog.h"
#include "finance/financecontroller.h"
#include "finance/goaldialog.h"
#include "finance/planningrules.h"
#include "finance/recurringdialog.h"
#include "finance/transactiondialog.h"

#include <QComboBox>
#include <QLineEdit>

namespace Finance {

FinanceDialogs::FinanceDialogs(FinanceController &controller, QWidget *anchor)
    : QObject(anchor), m_controller(controller), m_anchor(anchor)
{
}

void FinanceDialogs::show(Common::ModalDialog *dialog, QWidget *focus)
{
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog = dialog;
    dialog->open(focus);
}

QCoro::Task<void> FinanceDialogs::settle(QPointer<Common::ModalDialog> dialog, QCoro::Task<bool> save)
{
    const bool saved = co_await std::move(save);
    Common::ModalDialog::settle(dialog, saved);
}

void FinanceDialogs::openNewTransaction()
{
    auto *dialog = new TransactionDialog(m_controller.data().categories, nullptr, m_anchor);
    connect(dialog, &TransactionDialog::submitted, this, [this, dialog](const TransactionForm &form) {
        settle(dialog, m_controller.createTransaction(form));
    });
    show(dialog, dialog->amountField());
}

void FinanceDialogs::openEditTransaction(const FinanceTransaction &transaction)
{
    auto *dialog = new TransactionDialog(m_controller.data().categories, &transaction, m_anchor);
    const QString id = transaction.id;
    connect(dialog, &TransactionDialog::submitted, this, [this, dialog, id](const TransactionForm &form) {
        settle(dialog, m_controller.updateTransaction(id, form));
    });
    show(dialog, nullptr);
}

void FinanceDialogs::openNewRecurring()
{
    auto *dialog = new RecurringDialog(m_controller.data().categories, nullptr, m_anchor);
    connect(dialog, &RecurringDialog::submitted, this, [this, dialog](const RecurringForm &form) {
        settle(dialog, m_controller.createRecurring(form));
    });
    show(dialog, dialog->amountField());
}

void FinanceDialogs::openEditRecurring(const RecurringEntry &entry)
{
    auto *dialog = new RecurringDialog(m_controller.data().categories, &entry, m_anchor);
    const QString id = entry.id;
    connect(dialog, &RecurringDialog::submitted, this, [this, dialog, id](const RecurringForm &form) {
        settle(dialog, m_controller.updateRecurring(id, form));
    });
    show(dialog, nullptr);
}

QCoro::Task<void> FinanceDialogs::createCategory(QPointer<CategoryDialog> dialog, NewCategory category)
{
    const bool saved = co_await m_controller.createCategory(category);
    if (saved && dialog)
        dialog->clearEntry();
}

void FinanceDialogs::openCategories()
{
    auto *dialog = new CategoryDialog(m_controller.data().categories, m_anchor);
    connect(dialog, &CategoryDialog::createRequested, this,
            [this, dialog](const NewCategory &category) { createCategory(dialog, category); });
    connect(dialog, &CategoryDialog::deleteRequested, this,
            [this](const QString &id) { m_controller.deleteCategory(id); });
    // The dialog follows every reload while it is open.
    connect(&m_controller, &FinanceController::loaded, dialog,
            [this, dialog] { dialog->setCategories(m_controller.data().categories); });
    show(dialog, dialog->nameField());
}

void FinanceDialogs::openNewBudget()
{
    const FinanceData &data = m_controller.data();
    auto *dialog = new BudgetDialog(unbudgetedCategories(data.categories, data.budgets), nullptr, m_anchor);
    connect(dialog, &BudgetDialog::submitted, this,
            [this, dialog](const QString &categoryId, double amount, bool rollover) {
                settle(dialog, m_controller.setBudget(categoryId, amount, rollover));
            });
    show(dialog, dialog->categoryField());
}

void FinanceDialogs::openEditBudget(const Budget &budget)
{
    auto *dialog = new BudgetDialog({}, &budget, m_anchor);
    connect(dialog, &BudgetDialog::submitted, this,
            [this, dialog](const QString &categoryId, double amount, bool rollover) {
                settle(dialog, m_controller.setBudget(categoryId, amount, rollover));
            });
    show(dialog, dialog->amountField());
}

void FinanceDialogs::openNewGoal()
{
    auto *dialog = new GoalDialog(nullptr, m_anchor);
    connect(dialog, &GoalDialog::submitted, this, [this, dialog](const NewSavingsGoal &goal) {
        settle(dialog, m_controller.createSavingsGoal(goal));
    });
    show(dialog, dialog->nameField());
}

void FinanceDialogs::openEditGoal(const SavingsGoal &goal)
{
    auto *dialog = new GoalDialog(&goal, m_anchor);
    const QString id = goal.id;
    connect(dialog, &GoalDialog::submitted, this, [this, dialog, id](const NewSavingsGoal &edited) {
        settle(dialog, m_controller.editSavingsGoal(id, edited));
    });
    show(dialog, dialog->nameField());
}

void FinanceDialogs::openDeposit(const SavingsGoal &goal, bool withdraw)
{
    auto *dialog = new DepositDialog(goal, withdraw, m_anchor);
    connect(dialog, &DepositDialog::submitted, this, [this, dialog, goal, withdraw](double amount) {
        settle(dialog, m_controller.moveSavings(goal, amount, withdraw));
    });
    show(dialog, dialog->amountField());
}

} // namespace Finance

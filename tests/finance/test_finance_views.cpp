#include "financefixture.h"
#include "viewkit.h"

#include "common/clock.h"
#include "common/colorblock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/toasts.h"
#include "finance/budgetdialog.h"
#include "finance/budgetstab.h"
#include "finance/categorychoice.h"
#include "finance/categorydialog.h"
#include "finance/depositdialog.h"
#include "finance/financecharts.h"
#include "finance/financecontroller.h"
#include "finance/financedialogs.h"
#include "finance/financeview.h"
#include "finance/financewidgets.h"
#include "finance/goaldialog.h"
#include "finance/overviewtab.h"
#include "finance/planningstore.h"
#include "finance/recurringdialog.h"
#include "finance/recurringtab.h"
#include "finance/savingstab.h"
#include "finance/statisticstab.h"
#include "finance/transactiondialog.h"
#include "finance/transactionstab.h"
#include "finance/transactiontablemodel.h"
#include "layoutcheck.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

using TestSupport::await;
using namespace Finance;

namespace {

QStringList labelTexts(const QWidget *root)
{
    QApplication::processEvents(); // new rows are shown by the layout's queued call
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// The open popup menu's item texts (the heading first).
QStringList menuTexts(QWidget *owner)
{
    QStringList texts;
    for (QMenu *menu : owner->findChildren<QMenu *>())
        if (menu->isVisible())
            for (QAction *action : menu->actions())
                texts << action->text();
    return texts;
}

QAction *menuAction(QWidget *owner, const QString &text)
{
    for (QMenu *menu : owner->findChildren<QMenu *>())
        if (menu->isVisible())
            for (QAction *action : menu->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

} // namespace

class TestFinanceViews final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FinanceFixture> m_fx;
    TestSupport::RecordingNavigator m_navigator;
    TestSupport::RecordingToasts m_toasts;

    Common::ModuleContext context()
    {
        return Common::ModuleContext{m_fx->db(), m_fx->host.bridge(), m_fx->userId, m_toasts, m_navigator};
    }

    std::unique_ptr<FinanceView> openView(QSize size = QSize(1200, 800))
    {
        auto view = std::make_unique<FinanceView>(context());
        view->resize(size);
        view->show();
        QApplication::setActiveWindow(view.get());
        QTest::qWaitFor([&view] { return !view->isLoading(); });
        QApplication::processEvents();
        return view;
    }

    // Runs `action` and waits for the view's next reload.
    template <typename Action> void andReload(FinanceView &view, Action action)
    {
        QSignalSpy reloaded(&view, &FinanceView::reloaded);
        action();
        // The load may finish within `action` when the database answers at once.
        QTRY_VERIFY(!reloaded.isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<FinanceFixture>();
        Common::Clock::setFixedNow(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
    }

    void cleanup()
    {
        Common::Clock::setFixedNow(QDateTime());
        m_fx.reset();
    }

    void firstOpenSeedsAndShowsTheMonth()
    {
        auto view = openView();
        QCOMPARE(view->controller().data().categories.size(), 43);
        QCOMPARE(view->monthLabel()->text(), QStringLiteral("Mar 2025"));
        QCOMPARE(view->overview()->card(0)->value(), QStringLiteral("€0.00"));
        QCOMPARE(view->overview()->card(0)->line(), QStringLiteral("Mar 2025"));
        QCOMPARE(view->overview()->card(3)->line(), QStringLiteral("Goal: 20%"));
        QVERIFY(labelTexts(view.get()).contains(QStringLiteral("No transactions yet")));
        QVERIFY(labelTexts(view.get()).contains(QStringLiteral("No recurring entries")));
        QVERIFY(view->overview()->ringChart()->showsEmptyText());
        QVERIFY(!view->overview()->trendChart()->showsEmptyText()); // six months of zeros

        // December follows November, January the December before it.
        for (int i = 0; i < 3; ++i)
            andReload(*view, [&] { view->controller().shiftMonth(-1); });
        QCOMPARE(view->monthLabel()->text(), QStringLiteral("Dec 2024"));
        andReload(*view, [&] { view->controller().shiftMonth(1); });
        QCOMPARE(view->monthLabel()->text(), QStringLiteral("Jan 2025"));
    }

    void overviewFiguresAndCharts()
    {
        m_fx->seed();
        const QString rent = m_fx->categoryId(QStringLiteral("Rent"));
        const QString groceries = m_fx->categoryId(QStringLiteral("Groceries"));
        m_fx->book(EntryType::Income, 2000, QStringLiteral("2025-03-01"), QStringLiteral("Salary"));
        m_fx->book(EntryType::Expense, 900, QStringLiteral("2025-03-02"), QStringLiteral("Flat"), rent);
        m_fx->book(EntryType::Expense, 0.1, QStringLiteral("2025-03-03"), QStringLiteral("Gum"), groceries);
        m_fx->book(EntryType::Expense, 0.2, QStringLiteral("2025-03-03"), QStringLiteral("Mint"), groceries);
        m_fx->book(EntryType::Income, 1500, QStringLiteral("2025-02-01"), QStringLiteral("Feb"));
        auto view = openView();
        OverviewTab *overview = view->overview();
        QCOMPARE(overview->card(0)->value(), QStringLiteral("€2,000.00"));
        QCOMPARE(overview->card(1)->value(), QStringLiteral("€900.30"));
        QCOMPARE(overview->card(2)->value(), QStringLiteral("€1,099.70"));
        QCOMPARE(overview->card(3)->value(), QStringLiteral("55%"));
        QCOMPARE(overview->card(3)->line(), QStringLiteral("On target"));
        QCOMPARE(overview->trendChart()->hoverText(4),
                 QStringLiteral("Feb 2025\nIncome: €1,500.00\nExpenses: €0.00"));
        QCOMPARE(overview->ringChart()->series()->count(), 2);
        const QStringList texts = labelTexts(view.get());
        QVERIFY(texts.contains(QStringLiteral("Rent")));
        QVERIFY(texts.contains(QStringLiteral("100%"))); // 900 of 900.30
        QVERIFY(texts.contains(QStringLiteral("0%")));
        QVERIFY(texts.contains(QStringLiteral("-€0.20")));
        QVERIFY(texts.contains(QStringLiteral("+€2,000.00")));
        QVERIFY(texts.contains(QStringLiteral("No category")));
    }

    void deficitAndTableRows()
    {
        m_fx->seed();
        m_fx->book(EntryType::Income, 100, QStringLiteral("2025-03-01"), QStringLiteral("Pay"));
        m_fx->book(EntryType::Expense, 150, QStringLiteral("2025-03-02"), QStringLiteral("Shoes"),
                   m_fx->categoryId(QStringLiteral("Clothing")), QStringLiteral("running"));
        auto view = openView();
        view->showTab(FinanceTab::Transactions);
        TransactionsTab *tab = view->transactions();
        QCOMPARE(tab->card(0)->value(), QStringLiteral("-€50.00"));
        QCOMPARE(tab->card(0)->line(), QStringLiteral("Deficit"));
        QCOMPARE(tab->card(1)->line(), QStringLiteral("1 transactions"));
        QCOMPARE(tab->countLabel()->text(), QStringLiteral("2 transactions"));
        QAbstractItemModelTester tester(tab->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QAbstractItemModel *model = tab->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Mar 2, 2025"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Clothing"));
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("-€150.00"));
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("—"));
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("+€100.00"));

        QTest::keyClicks(tab->searchField(), QStringLiteral("RUN"));
        QCOMPARE(model->rowCount(), 1);
        QTest::mouseClick(tab->typeSwitch()->button(1), Qt::LeftButton);
        QVERIFY(tab->showsEmptyState());
        QVERIFY(labelTexts(tab).contains(QStringLiteral("No transactions found")));
    }

    void newEntryDialogCreatesATransaction()
    {
        auto view = openView();
        view->showTab(FinanceTab::Transactions);
        view->dialogs().openNewTransaction();
        auto *dialog = qobject_cast<TransactionDialog *>(view->dialogs().current());
        QVERIFY(dialog);
        QCOMPARE(dialog->focusWidget(), dialog->amountField());
        QCOMPARE(dialog->amountField()->placeholderText(), QStringLiteral("0.00"));
        QCOMPARE(dialog->dateField()->date(), QDate(2025, 3, 15));
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Save"));
        QCOMPARE(dialog->categoryField()->itemText(0), QStringLiteral("No category"));
        QCOMPARE(dialog->categoryField()->itemText(1), QStringLiteral("Fixed Costs"));
        QCOMPARE(dialog->categoryField()->itemText(2).trimmed(), QStringLiteral("Fixed Costs (All)"));

        // Nothing is saved without a description. A decimal comma is the
        // point: "12,34" is saved as 12.34, never as 1234.
        QTest::keyClicks(dialog->amountField(), QStringLiteral("12,345"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("12,34"));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());

        QTest::keyClicks(dialog->descriptionField(), QStringLiteral("Lunch"));
        dialog->categoryField()->setCurrentIndex(
            dialog->categoryField()->findText(QStringLiteral("    Rent")));
        const std::optional<QString> rent = dialog->categoryField()->categoryId();
        QVERIFY(rent);
        QTest::mouseClick(dialog->typeSwitch()->button(1), Qt::LeftButton); // income keeps the category
        QCOMPARE(dialog->categoryField()->categoryId(), rent);
        QTest::mouseClick(dialog->typeSwitch()->button(0), Qt::LeftButton);
        andReload(*view, [&] { QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); });
        QTRY_COMPARE(view->dialogs().current(), nullptr);
        const QList<FinanceTransaction> &listed = view->controller().data().transactions;
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().amount, 12.34);
        QCOMPARE(listed.first().categoryName, std::optional<QString>(QStringLiteral("Rent")));
        QVERIFY(!listed.first().notes);
        QCOMPARE(view->transactions()->model()->rowCount(), 1);
    }

    void editAndDeleteFromTheRowMenu()
    {
        m_fx->book(EntryType::Expense, 5, QStringLiteral("2025-03-01"), QStringLiteral("Coffee"),
                   std::nullopt, QStringLiteral("flat white"));
        auto view = openView();
        view->showTab(FinanceTab::Transactions);
        TransactionsTab *tab = view->transactions();
        tab->openRowMenu(0, tab->mapToGlobal(QPoint(10, 10)));
        QCOMPARE(menuTexts(tab), (QStringList{"Coffee", "", "Edit", "Delete"}));
        menuAction(tab, QStringLiteral("Edit"))->trigger();
        auto *dialog = qobject_cast<TransactionDialog *>(view->dialogs().current());
        QVERIFY(dialog);
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Edit Transaction"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("5"));
        QCOMPARE(dialog->notesField()->text(), QStringLiteral("flat white"));
        QCOMPARE(dialog->amountField()->placeholderText(), QString());
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Save Changes"));
        dialog->notesField()->clear();
        dialog->amountField()->setText(QStringLiteral("6.5"));
        andReload(*view, [&] { QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); });
        QCOMPARE(view->controller().data().transactions.first().amount, 6.5);
        QVERIFY(!view->controller().data().transactions.first().notes);

        tab->openRowMenu(0, tab->mapToGlobal(QPoint(10, 10)));
        andReload(*view, [&] { menuAction(tab, QStringLiteral("Delete"))->trigger(); });
        QVERIFY(view->controller().data().transactions.isEmpty());
    }

    void showMoreReachesOlderTransactions()
    {
        m_fx->book(EntryType::Expense, 1, QStringLiteral("2025-03-01"), QStringLiteral("Seed"));
        const QString account = m_fx->scalar(QStringLiteral("SELECT id FROM finance_accounts")).toString();
        for (int i = 1; i <= 150; ++i) {
            const Db::Params values{Db::newId(), m_fx->userId, account, QStringLiteral("Old %1").arg(i),
                                    QDate(2025, 3, 1).addDays(-i).toString(Qt::ISODate)};
            await(m_fx->db().execute(
                QStringLiteral("INSERT INTO finance_transactions (id, user_id, account_id, "
                               "type, amount, description, date) VALUES "
                               "($1,$2,$3,'expense',1,$4,$5)"),
                values));
        }
        auto view = openView();
        view->showTab(FinanceTab::Transactions);
        TransactionsTab *tab = view->transactions();
        QCOMPARE(tab->model()->rowCount(), 100);
        QVERIFY(tab->showMoreButton()->isVisible());
        andReload(*view, [&] { QTest::mouseClick(tab->showMoreButton(), Qt::LeftButton); });
        QCOMPARE(tab->model()->rowCount(), 151);
        QCOMPARE(tab->model()->at(150).description, QStringLiteral("Old 150"));
        QVERIFY(!tab->showMoreButton()->isVisible());
        // Older transactions still count in the month figures.
        QCOMPARE(view->controller().data().trend.at(4).expenses, 28.0); // February 2025
    }

    void manageCategories()
    {
        auto view = openView();
        view->dialogs().openCategories();
        auto *dialog = qobject_cast<CategoryDialog *>(view->dialogs().current());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameField()->placeholderText(), QStringLiteral("New Category"));
        QCOMPARE(dialog->parentField()->itemText(0), QStringLiteral("Main category"));
        QCOMPARE(dialog->parentField()->itemText(1), QStringLiteral("↳ Fixed Costs"));
        QCOMPARE(dialog->colorField()->color(), QStringLiteral("#2563eb"));
        // Defaults have no delete button; everything starts collapsed.
        QVERIFY(dialog->findChildren<QToolButton *>(QString()).size() > 0);
        for (QToolButton *button : dialog->findChildren<QToolButton *>())
            QVERIFY(!button->accessibleName().startsWith(QStringLiteral("Delete ")));
        QVERIFY(!labelTexts(dialog).contains(QStringLiteral("Groceries")));

        // An empty name does nothing.
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(view->controller().data().categories.size(), 43);

        QTest::keyClicks(dialog->nameField(), QStringLiteral("Pets"));
        QTest::mouseClick(dialog->colorField()->paletteButtons().at(1), Qt::LeftButton);
        andReload(*view, [&] { QTest::mouseClick(dialog->addButton(), Qt::LeftButton); });
        QTRY_VERIFY(dialog->nameField()->text().isEmpty());
        QCOMPARE(dialog->colorField()->color(), QStringLiteral("#22c55e")); // colour stays
        const int pets = dialog->parentField()->findText(QStringLiteral("↳ Pets"));
        QVERIFY(pets > 0);
        dialog->parentField()->setCurrentIndex(pets);
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Vet"));
        andReload(*view, [&] { QTest::keyClick(dialog->nameField(), Qt::Key_Return); });
        QTRY_COMPARE(dialog->parentField()->currentIndex(), 0);
        QCOMPARE(view->controller().data().categories.size(), 45);

        dialog->setExpanded(view->controller().data().categories.last().parentId.value_or(QString()), true);
        QToolButton *deletePets = nullptr;
        for (QToolButton *button : dialog->findChildren<QToolButton *>())
            if (button->accessibleName() == QStringLiteral("Delete Pets"))
                deletePets = button;
        QVERIFY(deletePets);
        andReload(*view, [&] { QTest::mouseClick(deletePets, Qt::LeftButton); });
        QCOMPARE(view->controller().data().categories.size(), 43); // its subcategory went with it
    }

    void recurringTabAndDialogs()
    {
        m_fx->seed();
        m_fx->recurring(EntryType::Expense, 10, QStringLiteral("monthly"), QDate(2025, 3, 18),
                        QStringLiteral("Streaming"), m_fx->categoryId(QStringLiteral("Streaming")));
        m_fx->recurring(EntryType::Expense, 120, QStringLiteral("yearly"), QDate(2025, 3, 1),
                        QStringLiteral("Insurance"));
        m_fx->recurring(EntryType::Income, 3000, QStringLiteral("monthly"), QDate(2025, 4, 1),
                        QStringLiteral("Salary"));
        auto view = openView();
        QVERIFY(labelTexts(view->overview()).contains(QStringLiteral("Uncategorized · Mar 1")));
        view->showTab(FinanceTab::Recurring);
        RecurringTab *tab = view->recurring();
        QCOMPARE(tab->totalLabel()->text(), QStringLiteral("€20.00/month"));
        QCOMPARE(tab->upcomingBillTexts(), QStringList{QStringLiteral("Streaming")});
        QCOMPARE(tab->managingLabel()->text(), QStringLiteral("Managing 3 recurring services"));
        QVERIFY(labelTexts(tab).contains(QStringLiteral("+€3,000.00")));
        QVERIFY(labelTexts(tab).contains(QStringLiteral("Mar 18, 2025")));
        QTest::mouseClick(tab->frequencySwitch()->button(2), Qt::LeftButton);
        QCOMPARE(tab->shownEntries().size(), 1);
        QTest::mouseClick(tab->frequencySwitch()->button(0), Qt::LeftButton);

        // Deactivating takes an entry out of the total and the upcoming lists but not off "All".
        const RecurringEntry streaming = tab->shownEntries().at(1);
        QCOMPARE(streaming.description, QStringLiteral("Streaming"));
        tab->openEntryMenu(streaming, tab->mapToGlobal(QPoint(5, 5)));
        QCOMPARE(menuTexts(tab), (QStringList{"Streaming", "", "Edit", "Deactivate", "", "Delete"}));
        andReload(*view, [&] { menuAction(tab, QStringLiteral("Deactivate"))->trigger(); });
        QCOMPARE(tab->totalLabel()->text(), QStringLiteral("€10.00/month"));
        QVERIFY(tab->upcomingBillTexts().isEmpty());
        QCOMPARE(tab->shownEntries().size(), 3);

        // Editing the frequency to yearly changes its share to a twelfth.
        view->dialogs().openEditRecurring(tab->shownEntries().at(0)); // Insurance
        auto *edit = qobject_cast<RecurringDialog *>(view->dialogs().current());
        QVERIFY(edit && !edit->startField() && !edit->contractEndField());
        QCOMPARE(edit->submitButton()->text(), QStringLiteral("Save Changes"));
        edit->frequencyField()->setCurrentIndex(edit->frequencyField()->findText(QStringLiteral("Monthly")));
        andReload(*view, [&] { QTest::mouseClick(edit->submitButton(), Qt::LeftButton); });
        QCOMPARE(tab->totalLabel()->text(), QStringLiteral("€120.00/month"));

        view->dialogs().openNewRecurring();
        auto *create = qobject_cast<RecurringDialog *>(view->dialogs().current());
        QCOMPARE(create->frequencyField()->currentText(), QStringLiteral("Monthly"));
        QCOMPARE(create->categoryField()->itemText(0), QStringLiteral("None"));
        QCOMPARE(create->categoryField()->itemText(2).trimmed(), QStringLiteral("Fixed Costs"));
        QCOMPARE(create->descriptionField()->placeholderText(), QStringLiteral("e.g. Netflix subscription"));
        QTest::keyClicks(create->amountField(), QStringLiteral("5"));
        QTest::keyClicks(create->descriptionField(), QStringLiteral("Gym"));
        create->frequencyField()->setCurrentIndex(
            create->frequencyField()->findText(QStringLiteral("Weekly")));
        QTest::keyClicks(create->cancellationField(), QStringLiteral("30"));
        andReload(*view, [&] { QTest::mouseClick(create->submitButton(), Qt::LeftButton); });
        QCOMPARE(tab->totalLabel()->text(), QStringLiteral("€141.65/month"));
        const Db::Params gym{QStringLiteral("Gym")};
        const QJsonObject row =
            m_fx->rows(QStringLiteral("SELECT * FROM finance_recurring WHERE description = $1"), gym)
                .first()
                .toObject();
        QCOMPARE(row[u"next_due"].toString(), QStringLiteral("2025-03-15"));
        QCOMPARE(row[u"cancellation_period_days"].toInt(), 30);
        QVERIFY(row[u"contract_end"].isNull());
        QVERIFY(row[u"provider"].isNull());
    }

    void budgetsTabAndOverviewPanel()
    {
        m_fx->seed();
        const QString living = m_fx->categoryId(QStringLiteral("Living Expenses"));
        const QString fixed = m_fx->categoryId(QStringLiteral("Fixed Costs"));
        m_fx->book(EntryType::Expense, 170, QStringLiteral("2025-03-02"), QStringLiteral("Market"), living);
        m_fx->book(EntryType::Expense, 100, QStringLiteral("2025-03-03"), QStringLiteral("Food"),
                   m_fx->categoryId(QStringLiteral("Groceries")));
        m_fx->book(EntryType::Expense, 130, QStringLiteral("2025-03-04"), QStringLiteral("Fees"), fixed);
        PlanningStore store(m_fx->db());
        await(store.setBudget(m_fx->userId, living, QStringLiteral("2025-03"), 200, false));
        await(store.setBudget(m_fx->userId, fixed, QStringLiteral("2025-03"), 100, false));
        auto view = openView();

        const QStringList overview = labelTexts(view->overview());
        QVERIFY(overview.contains(QStringLiteral("1 budget(s) exceeded")));
        QVERIFY(overview.contains(QStringLiteral("€170.00 of €200.00")));
        QVERIFY(overview.contains(QStringLiteral("85%")));
        QVERIFY(overview.contains(QStringLiteral("€130.00 of €100.00")));
        QVERIFY(overview.contains(QStringLiteral("100%")));

        view->showTab(FinanceTab::Budgets);
        BudgetsTab *tab = view->budgets();
        QCOMPARE(tab->card(0)->value(), QStringLiteral("€300.00"));
        QCOMPARE(tab->card(1)->value(), QStringLiteral("€300.00"));
        QCOMPARE(tab->card(1)->line(), QStringLiteral("of €300.00"));
        QCOMPARE(tab->card(2)->value(), QStringLiteral("€0.00"));
        QCOMPARE(tab->managingLabel()->text(), QStringLiteral("Managing 2 active categories for Mar 2025"));
        const QStringList texts = labelTexts(tab);
        for (const char *expected : {"Over Limit", "Exceeded by €30.00", "15% Remaining", "Spent €170.00",
                                     "Limit €200.00", "Spent €130.00"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);

        // The dialog offers only main expense categories without a budget.
        view->dialogs().openNewBudget();
        auto *dialog = qobject_cast<BudgetDialog *>(view->dialogs().current());
        QCOMPARE(dialog->categoryField()->count(), 1 + 9 - 2);
        QCOMPARE(dialog->categoryField()->itemText(0), QStringLiteral("Select category"));
        QCOMPARE(dialog->amountField()->placeholderText(), QStringLiteral("0.00"));
        QVERIFY(dialog->categoryField()->findText(QStringLiteral("Living Expenses")) < 0);
        QTest::keyClicks(dialog->amountField(), QStringLiteral("50"));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); // no category yet
        QVERIFY(dialog->isVisible());
        dialog->categoryField()->setCurrentIndex(dialog->categoryField()->findText(QStringLiteral("Health")));
        andReload(*view, [&] { QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); });
        QCOMPARE(view->controller().data().budgets.size(), 3);

        // Removing from the card menu drops only the budget.
        const Budget health = view->controller().data().budgets.last();
        tab->openBudgetMenu(health, tab->mapToGlobal(QPoint(5, 5)));
        QCOMPARE(menuTexts(tab), (QStringList{"Health", "", "Edit", "", "Remove"}));
        andReload(*view, [&] { menuAction(tab, QStringLiteral("Remove"))->trigger(); });
        QCOMPARE(view->controller().data().budgets.size(), 2);

        andReload(*view, [&] { view->controller().shiftMonth(1); });
        QVERIFY(tab->showsEmptyState());
        QVERIFY(labelTexts(tab).contains(QStringLiteral("No budgets for Apr 2025")));
        view->showTab(FinanceTab::Overview);
        QVERIFY(labelTexts(view->overview()).contains(QStringLiteral("No budgets set yet")));
    }

    void depositCompletesAGoal()
    {
        PlanningStore store(m_fx->db());
        NewSavingsGoal goal;
        goal.name = QStringLiteral("Trip");
        goal.targetAmount = 1000;
        goal.deadline = QDate(2025, 3, 15);
        goal.category = QStringLiteral("Travel");
        await(store.createSavingsGoal(m_fx->userId, goal));
        auto view = openView();
        QVERIFY(labelTexts(view->overview()).contains(QStringLiteral("€0.00 of €1,000.00")));
        view->showTab(FinanceTab::Transactions);
        QCOMPARE(view->transactions()->card(2)->value(), QStringLiteral("€1,000.00"));
        view->showTab(FinanceTab::Savings);
        SavingsTab *tab = view->savings();
        QCOMPARE(tab->card(2)->value(), QStringLiteral("1"));
        QStringList texts = labelTexts(tab);
        QVERIFY(texts.contains(QStringLiteral("TRAVEL")));
        QVERIFY(texts.contains(QStringLiteral("Deadline passed")));
        QVERIFY(texts.contains(QStringLiteral("€0.00 / €1,000.00")));

        const SavingsGoal trip = view->controller().data().goals.first();
        tab->openGoalMenu(trip, tab->mapToGlobal(QPoint(5, 5)));
        QCOMPARE(menuTexts(tab), (QStringList{"Trip", "", "Deposit", "Withdraw", "Edit", "", "Delete"}));
        menuAction(tab, QStringLiteral("Deposit"))->trigger();
        auto *deposit = qobject_cast<DepositDialog *>(view->dialogs().current());
        QVERIFY(deposit);
        QCOMPARE(deposit->accessibleName(), QStringLiteral("Deposit to Trip"));
        QCOMPARE(deposit->focusWidget(), deposit->amountField());
        QTest::keyClicks(deposit->amountField(), QStringLiteral("0"));
        QTest::keyClick(deposit->amountField(), Qt::Key_Return); // not above 0: nothing
        QVERIFY(deposit->isVisible());
        deposit->amountField()->setText(QStringLiteral("1000"));
        andReload(*view, [&] { QTest::keyClick(deposit->amountField(), Qt::Key_Return); });
        QCOMPARE(view->controller().data().goals.first().status, GoalStatus::Completed);
        texts = labelTexts(tab);
        QVERIFY(texts.contains(QStringLiteral("COMPLETED")));
        QVERIFY(texts.contains(QStringLiteral("Target: €1,000.00")));
        QCOMPARE(tab->card(2)->value(), QStringLiteral("0"));
        view->showTab(FinanceTab::Transactions);
        QCOMPARE(view->transactions()->card(2)->value(), QStringLiteral("—"));
        view->showTab(FinanceTab::Overview);
        QVERIFY(!labelTexts(view->overview()).contains(QStringLiteral("€1,000.00 of €1,000.00")));

        // A withdrawal below the target makes it active again.
        view->dialogs().openDeposit(view->controller().data().goals.first(), true);
        deposit = qobject_cast<DepositDialog *>(view->dialogs().current());
        QCOMPARE(deposit->submitButton()->text(), QStringLiteral("Withdraw"));
        deposit->amountField()->setText(QStringLiteral("250"));
        andReload(*view, [&] { QTest::mouseClick(deposit->submitButton(), Qt::LeftButton); });
        QCOMPARE(view->controller().data().goals.first().currentAmount, 750.0);
        QCOMPARE(view->controller().data().goals.first().status, GoalStatus::Active);
    }

    void newGoalDialog()
    {
        auto view = openView();
        QVERIFY(labelTexts(view.get()).size() > 0);
        view->dialogs().openNewGoal();
        auto *dialog = qobject_cast<GoalDialog *>(view->dialogs().current());
        QCOMPARE(dialog->focusWidget(), dialog->nameField());
        QCOMPARE(dialog->nameField()->placeholderText(), QStringLiteral("e.g. House Downpayment"));
        QCOMPARE(dialog->targetField()->placeholderText(), QStringLiteral("50000"));
        QCOMPARE(dialog->colorField()->paletteButtons().size(), 12);
        QCOMPARE(dialog->colorField()->color(), QStringLiteral("#22c55e"));
        QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Create"));
        QTest::keyClicks(dialog->nameField(), QStringLiteral("House"));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); // no target
        QVERIFY(dialog->isVisible());
        QTest::keyClicks(dialog->targetField(), QStringLiteral("50000"));
        QTest::mouseClick(dialog->colorField()->paletteButtons().at(11), Qt::LeftButton);
        andReload(*view, [&] { QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); });
        const SavingsGoal house = view->controller().data().goals.first();
        QCOMPARE(house.color, QStringLiteral("#a855f7"));
        QVERIFY(!house.description && !house.category && !house.deadline.isValid());
        QVERIFY(labelTexts(view->overview()).contains(QStringLiteral("Savings Goals")));
    }

    void statisticsComparesWithThePreviousMonth()
    {
        m_fx->seed();
        m_fx->book(EntryType::Income, 1200, QStringLiteral("2025-02-01"), QStringLiteral("Feb"));
        m_fx->book(EntryType::Income, 1000, QStringLiteral("2025-03-01"), QStringLiteral("Mar"));
        m_fx->book(EntryType::Expense, 50, QStringLiteral("2025-03-02"), QStringLiteral("Rent part"),
                   m_fx->categoryId(QStringLiteral("Rent")));
        m_fx->book(EntryType::Expense, 25, QStringLiteral("2025-03-02"), QStringLiteral("Bus"),
                   m_fx->categoryId(QStringLiteral("Public Transit")));
        m_fx->book(EntryType::Income, 500, QStringLiteral("2024-07-01"), QStringLiteral("July"));
        m_fx->book(EntryType::Income, 800, QStringLiteral("2024-06-01"), QStringLiteral("June"));
        auto view = openView();
        view->showTab(FinanceTab::Statistics);
        StatisticsTab *tab = view->statistics();
        QCOMPARE(tab->card(0)->line(), QStringLiteral("-€200.00 vs. last month"));
        QCOMPARE(tab->card(1)->line(), QStringLiteral("+€75.00 vs. last month"));
        QCOMPARE(tab->card(3)->line(), QStringLiteral("Percentage of income saved"));
        QCOMPARE(tab->ringChart()->series()->slices().first()->label(), QStringLiteral("Rent (67%)"));
        QVERIFY(labelTexts(tab).contains(QStringLiteral("Income vs. Expenses — 6 Months")));
        QVERIFY(labelTexts(tab).contains(QStringLiteral("Top Expenses — Mar 2025")));
        QVERIFY(labelTexts(tab).contains(QStringLiteral("1.")));
        QCOMPARE(tab->netChart()->series()->count(), 6);
        // The ring has width (its hole is smaller than the pie), the net line
        // is straight between months, and sparse sums (at most 1.2k) get
        // axis labels with a decimal so that no two ticks read alike.
        QVERIFY(tab->ringChart()->series()->holeSize() < tab->ringChart()->series()->pieSize());
        QCOMPARE(tab->netChart()->series()->type(), QAbstractSeries::SeriesTypeLine);
        const auto *axis = qobject_cast<QValueAxis *>(tab->netChart()->series()->attachedAxes().value(1));
        QVERIFY(axis);
        QCOMPARE(axis->labelFormat(), QStringLiteral("%.1fk"));

        // Eight months back lies outside six months: no comparison, until 12M.
        for (int i = 0; i < 8; ++i)
            andReload(*view, [&] { view->controller().shiftMonth(-1); });
        QCOMPARE(view->monthLabel()->text(), QStringLiteral("Jul 2024"));
        QCOMPARE(tab->card(0)->line(), QString());
        QVERIFY(labelTexts(tab).contains(QStringLiteral("No expenses")));
        QSignalSpy shown(tab, &StatisticsTab::trendShown);
        QTest::mouseClick(tab->rangeSwitch()->button(2), Qt::LeftButton);
        QTRY_VERIFY(!shown.isEmpty());
        QCOMPARE(tab->shownTrend().size(), 12);
        QCOMPARE(tab->card(0)->line(), QStringLiteral("-€300.00 vs. last month"));
        QVERIFY(labelTexts(tab).contains(QStringLiteral("Income vs. Expenses — 12 Months")));
    }

    void layoutHoldsAtSmallAndLargeSizes_data()
    {
        QTest::addColumn<QSize>("size");
        // The page's share of the window beside the open sidebar (260 px).
        QTest::newRow("1200x800") << QSize(1200 - 260, 800);
        QTest::newRow("800x600") << QSize(800 - 260, 600);
    }
    void layoutHoldsAtSmallAndLargeSizes()
    {
        QFETCH(QSize, size);
        m_fx->seed();
        m_fx->book(EntryType::Expense, 40, QStringLiteral("2025-03-02"), QStringLiteral("Books"),
                   m_fx->categoryId(QStringLiteral("Books")));
        m_fx->recurring(EntryType::Expense, 10, QStringLiteral("monthly"), QDate(2025, 3, 18),
                        QStringLiteral("Streaming"));
        auto view = openView(size);
        PlanningStore store(m_fx->db());
        await(store.setBudget(m_fx->userId, m_fx->categoryId(QStringLiteral("Education")),
                              QStringLiteral("2025-03"), 30, false));
        NewSavingsGoal goal;
        goal.name = QStringLiteral("Trip");
        goal.targetAmount = 1000;
        goal.deadline = QDate(2025, 6, 1);
        goal.description = QStringLiteral("Two weeks by the sea");
        await(store.createSavingsGoal(m_fx->userId, goal));
        for (FinanceTab tab : {FinanceTab::Overview, FinanceTab::Transactions, FinanceTab::Budgets,
                               FinanceTab::Recurring, FinanceTab::Savings, FinanceTab::Statistics}) {
            view->showTab(tab);
            QTest::qWait(20); // rows that stack on a narrow window lay out again

            const QStringList faults = TestSupport::layoutFaults(view.get());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TestFinanceViews)
#include "test_finance_views.moc"

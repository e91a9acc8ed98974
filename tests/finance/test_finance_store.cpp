#include "financefixture.h"

#include "common/clock.h"
#include "db/database.h"
#include "finance/defaultcategories.h"
#include "finance/ledgerstore.h"
#include "finance/planningstore.h"
#include "finance/recurringstore.h"

#include <QTest>

using TestSupport::await;
using namespace Finance;

class TestFinanceStore final : public QObject
{
    Q_OBJECT

    std::unique_ptr<FinanceFixture> m_fx;
    std::unique_ptr<LedgerStore> m_ledger;

    QStringList descriptions(const TransactionFilter &filter)
    {
        QStringList texts;
        for (const FinanceTransaction &t : await(m_ledger->listTransactions(m_fx->userId, filter)))
            texts << t.description;
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<FinanceFixture>();
        m_ledger = std::make_unique<LedgerStore>(m_fx->db());
        Common::Clock::setFixedNow(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
    }

    void cleanup()
    {
        Common::Clock::setFixedNow(QDateTime());
        m_ledger.reset();
        m_fx.reset();
    }

    void seedGivesTheDefaultTreeOnce()
    {
        m_fx->seed();
        m_fx->seed();
        const Db::Params user{m_fx->userId};
        const QJsonArray rows = m_fx->rows(
            QStringLiteral(
                "SELECT c.name, c.type, c.color, c.sort_order, c.is_default, p.name AS parent FROM "
                "finance_categories c LEFT JOIN finance_categories p ON p.id = c.parent_id WHERE "
                "c.user_id = $1 ORDER BY c.rowid"),
            user);
        QCOMPARE(rows.size(), 43);
        int at = 0;
        const QList<DefaultCategory> &tree = defaultCategories();
        for (int main = 0; main < tree.size(); ++main) {
            const QJsonObject row = rows.at(at++).toObject();
            QCOMPARE(row[u"name"].toString(), tree.at(main).name);
            QCOMPARE(row[u"sort_order"].toInt(), main);
            QVERIFY(row[u"parent"].isNull());
            for (int sub = 0; sub < tree.at(main).subcategories.size(); ++sub) {
                const QJsonObject child = rows.at(at++).toObject();
                QCOMPARE(child[u"name"].toString(), tree.at(main).subcategories.at(sub).name);
                QCOMPARE(child[u"parent"].toString(), tree.at(main).name);
                QCOMPARE(child[u"sort_order"].toInt(), sub);
                QCOMPARE(child[u"type"].toString(), tree.at(main).type);
                QCOMPARE(child[u"color"].toString(), tree.at(main).color);
            }
        }
        QCOMPARE(
            m_fx->scalar(QStringLiteral("SELECT MIN(is_default) FROM finance_categories WHERE user_id = $1"),
                         user)
                .toInt(),
            1);
        QCOMPARE(rows.at(0).toObject()[u"name"].toString(), QStringLiteral("Salary"));
        QCOMPARE(rows.at(42).toObject()[u"name"].toString(), QStringLiteral("Other"));
    }

    void listGroupsSameNamesUnderOneParent()
    {
        m_fx->seed();
        NewCategory twin;
        twin.name = QStringLiteral("Rent");
        twin.parentId = m_fx->categoryId(QStringLiteral("Fixed Costs"));
        await(m_ledger->createFinanceCategory(m_fx->userId, twin));
        const QList<FinanceCategory> listed = await(m_ledger->listFinanceCategories(m_fx->userId));
        QCOMPARE(listed.size(), 43);
        QCOMPARE(listed.first().sortOrder, 0);
    }

    void firstTransactionCreatesTheCashAccount()
    {
        m_fx->book(EntryType::Expense, 5, QStringLiteral("2025-03-01"), QStringLiteral("Coffee"));
        m_fx->book(EntryType::Expense, 6, QStringLiteral("2025-03-02"), QStringLiteral("Tea"));
        const Db::Params user{m_fx->userId};
        const QJsonArray accounts = m_fx->rows(
            QStringLiteral(
                "SELECT id, name, type, currency, balance FROM finance_accounts WHERE user_id = $1"),
            user);
        QCOMPARE(accounts.size(), 1);
        const QJsonObject cash = accounts.first().toObject();
        QCOMPARE(cash[u"name"].toString(), QStringLiteral("Cash"));
        QCOMPARE(cash[u"type"].toString(), QStringLiteral("checking"));
        QCOMPARE(cash[u"currency"].toString(), QStringLiteral("EUR"));
        QCOMPARE(cash[u"balance"].toDouble(), 0.0);
        QCOMPARE(
            m_fx->scalar(QStringLiteral("SELECT COUNT(DISTINCT account_id) FROM finance_transactions WHERE "
                                        "account_id = $1"),
                         Db::Params{cash[u"id"].toString()})
                .toInt(),
            1);
    }

    void monthStatsKeepSubcategoriesApart()
    {
        m_fx->seed();
        const QString living = m_fx->categoryId(QStringLiteral("Living Expenses"));
        const QString groceries = m_fx->categoryId(QStringLiteral("Groceries"));
        m_fx->book(EntryType::Income, 100, QStringLiteral("2025-03-01"), QStringLiteral("Pay"));
        m_fx->book(EntryType::Expense, 50, QStringLiteral("2025-03-02"), QStringLiteral("Market"), living);
        m_fx->book(EntryType::Expense, 100, QStringLiteral("2025-03-03"), QStringLiteral("Food"), groceries);
        m_fx->book(EntryType::Expense, 999, QStringLiteral("2025-04-01"), QStringLiteral("Next month"),
                   groceries);
        const MonthStats stats = await(m_ledger->getMonthStats(m_fx->userId, QStringLiteral("2025-03")));
        QCOMPARE(stats.income, 100.0);
        QCOMPARE(stats.expenses, 150.0);
        QCOMPARE(stats.balance, -50.0);
        QCOMPARE(stats.savingsRate, -50);
        QCOMPARE(stats.byCategory.size(), 2);
        QCOMPARE(stats.byCategory.at(0).name, QStringLiteral("Groceries"));
        QCOMPARE(stats.byCategory.at(0).total, 100.0);
        QCOMPARE(stats.byCategory.at(1).name, QStringLiteral("Living Expenses"));
        QCOMPARE(stats.byCategory.at(1).total, 50.0);

        const MonthStats noIncome = await(m_ledger->getMonthStats(m_fx->userId, QStringLiteral("2025-04")));
        QCOMPARE(noIncome.savingsRate, 0);
    }

    // A month's sums take every entry dated in it, a time after the date
    // included, and nothing from the days either side; December's end
    // does not reach into January.
    void monthSumsTakeExactlyTheMonth_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<double>("expenses");
        QTest::newRow("March") << QStringLiteral("2025-03") << 2.0 + 4 + 8;
        QTest::newRow("February") << QStringLiteral("2025-02") << 1.0;
        QTest::newRow("December") << QStringLiteral("2024-12") << 32.0;
        QTest::newRow("January") << QStringLiteral("2025-01") << 64.0;
        QTest::newRow("no entries") << QStringLiteral("2025-05") << 0.0;
    }

    void monthSumsTakeExactlyTheMonth()
    {
        QFETCH(QString, month);
        QFETCH(double, expenses);
        m_fx->seed();
        const QString groceries = m_fx->categoryId(QStringLiteral("Groceries"));
        const QList<std::pair<QString, double>> entries = {
            {QStringLiteral("2025-02-28"), 1},  {QStringLiteral("2025-03-01"), 2},
            {QStringLiteral("2025-03-31"), 4},  {QStringLiteral("2025-03-31T23:30"), 8},
            {QStringLiteral("2025-04-01"), 16}, {QStringLiteral("2024-12-31T23:59:59"), 32},
            {QStringLiteral("2025-01-01"), 64},
        };
        for (const auto &[date, amount] : entries)
            m_fx->book(EntryType::Expense, amount, date, QStringLiteral("Entry"), groceries);
        const MonthStats stats = await(m_ledger->getMonthStats(m_fx->userId, month));
        QCOMPARE(stats.expenses, expenses);
        QCOMPARE(stats.byCategory.isEmpty(), expenses == 0);
        if (expenses > 0)
            QCOMPARE(stats.byCategory.first().total, expenses);
        PlanningStore planning(m_fx->db());
        await(planning.setBudget(m_fx->userId, groceries, month, 1000, false));
        QCOMPARE(await(planning.listBudgets(m_fx->userId, month)).first().spent, expenses);
    }

    void trendEndsWithTheCurrentMonth()
    {
        m_fx->book(EntryType::Income, 1200, QStringLiteral("2025-02-10"), QStringLiteral("Feb pay"));
        m_fx->book(EntryType::Expense, 30.5, QStringLiteral("2025-03-01"), QStringLiteral("March"));
        m_fx->book(EntryType::Expense, 7, QStringLiteral("2024-12-31"), QStringLiteral("Old year"));
        const QList<MonthTrendPoint> trend = await(m_ledger->getMonthlyTrend(m_fx->userId, 6));
        QCOMPARE(trend.size(), 6);
        QCOMPARE(trend.first().month, QStringLiteral("2024-10"));
        QCOMPARE(trend.last().month, QStringLiteral("2025-03"));
        QCOMPARE(trend.at(2).expenses, 7.0);
        QCOMPARE(trend.at(4).income, 1200.0);
        QCOMPARE(trend.at(4).balance, 1200.0);
        QCOMPARE(trend.at(5).balance, -30.5);
        QCOMPARE(trend.at(0).income, 0.0);
    }

    void transactionFilters()
    {
        m_fx->seed();
        const QString living = m_fx->categoryId(QStringLiteral("Living Expenses"));
        const QString groceries = m_fx->categoryId(QStringLiteral("Groceries"));
        m_fx->book(EntryType::Expense, 1, QStringLiteral("2025-01-05"), QStringLiteral("Main"), living);
        m_fx->book(EntryType::Expense, 2, QStringLiteral("2025-02-05"), QStringLiteral("Sub"), groceries,
                   QStringLiteral("weekly shop"));
        m_fx->book(EntryType::Income, 3, QStringLiteral("2025-03-05"), QStringLiteral("Pay"));

        TransactionFilter byCategory;
        byCategory.categoryId = living;
        QCOMPARE(descriptions(byCategory), (QStringList{"Sub", "Main"}));

        TransactionFilter byType;
        byType.type = EntryType::Income;
        QCOMPARE(descriptions(byType), QStringList{"Pay"});

        TransactionFilter byRange;
        byRange.startDate = QDate(2025, 2, 1);
        byRange.endDate = QDate(2025, 2, 28);
        QCOMPARE(descriptions(byRange), QStringList{"Sub"});

        TransactionFilter bySearch;
        bySearch.search = QStringLiteral("SHOP");
        QCOMPARE(descriptions(bySearch), QStringList{"Sub"});

        TransactionFilter paged;
        paged.limit = 1;
        paged.offset = 1;
        QCOMPARE(descriptions(paged), QStringList{"Sub"});
        TransactionFilter rest;
        rest.offset = 2;
        QCOMPARE(descriptions(rest), QStringList{"Main"});
    }

    void updateChangesOnlyGivenFields()
    {
        const QString id = m_fx->book(EntryType::Expense, 5, QStringLiteral("2025-03-01"),
                                      QStringLiteral("Coffee"), std::nullopt, QStringLiteral("oat milk"));
        const Db::Params byId{id};
        const QString before =
            m_fx->scalar(QStringLiteral("SELECT updated_at FROM finance_transactions WHERE id = $1"), byId)
                .toString();
        QTest::qWait(3);
        TransactionPatch patch;
        patch.amount = 7.25;
        patch.notes = std::optional<QString>();
        await(m_ledger->updateTransaction(id, m_fx->userId, patch));
        const QJsonObject row =
            m_fx->rows(QStringLiteral("SELECT * FROM finance_transactions WHERE id = $1"), byId)
                .first()
                .toObject();
        QCOMPARE(row[u"amount"].toDouble(), 7.25);
        QVERIFY(row[u"notes"].isNull());
        QCOMPARE(row[u"description"].toString(), QStringLiteral("Coffee"));
        QVERIFY(row[u"updated_at"].toString() != before);

        // Another user's id changes nothing.
        TransactionPatch other;
        other.amount = 1;
        await(m_ledger->updateTransaction(id, Db::newId(), other));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT amount FROM finance_transactions WHERE id = $1"), byId)
                     .toDouble(),
                 7.25);
    }

    void deletingACategoryKeepsItsEntries()
    {
        m_fx->seed();
        NewCategory mine;
        mine.name = QStringLiteral("Pets");
        const QString pets = await(m_ledger->createFinanceCategory(m_fx->userId, mine));
        NewCategory child;
        child.name = QStringLiteral("Vet");
        child.parentId = pets;
        const QString vet = await(m_ledger->createFinanceCategory(m_fx->userId, child));
        const QString booked =
            m_fx->book(EntryType::Expense, 80, QStringLiteral("2025-03-04"), QStringLiteral("Checkup"), vet);
        const QString entry = m_fx->recurring(EntryType::Expense, 9, QStringLiteral("monthly"),
                                              QDate(2025, 3, 20), QStringLiteral("Pet insurance"), pets);

        await(m_ledger->deleteFinanceCategory(pets, m_fx->userId));

        const Db::Params user{m_fx->userId};
        QCOMPARE(
            m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM finance_categories WHERE user_id = $1"), user)
                .toInt(),
            43);
        const QList<FinanceTransaction> listed = await(m_ledger->listTransactions(m_fx->userId));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().id, booked);
        QVERIFY(!listed.first().categoryId && !listed.first().categoryName);
        RecurringStore recurring(m_fx->db());
        const QList<RecurringEntry> entries = await(recurring.listRecurring(m_fx->userId));
        QCOMPARE(entries.first().id, entry);
        QVERIFY(!entries.first().categoryName);
    }

    void recurringEntriesKeepTheirDueDate()
    {
        const QString late = m_fx->recurring(EntryType::Expense, 120, QStringLiteral("yearly"),
                                             QDate(2025, 6, 1), QStringLiteral("Insurance"));
        const QString early = m_fx->recurring(EntryType::Income, 3000, QStringLiteral("monthly"),
                                              QDate(2025, 3, 25), QStringLiteral("Salary"));
        RecurringStore store(m_fx->db());
        QList<RecurringEntry> entries = await(store.listRecurring(m_fx->userId));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).id, early);
        QCOMPARE(entries.at(0).nextDue, QDate(2025, 3, 25));
        QCOMPARE(entries.at(1).accountId, entries.at(0).accountId);
        QVERIFY(entries.at(1).active);

        RecurringPatch patch;
        patch.frequency = QStringLiteral("monthly");
        patch.active = 0;
        await(store.updateRecurring(late, m_fx->userId, patch));
        entries = await(store.listRecurring(m_fx->userId));
        QCOMPARE(entries.at(1).frequency, QStringLiteral("monthly"));
        QVERIFY(!entries.at(1).active);
        QCOMPARE(entries.at(1).nextDue, QDate(2025, 6, 1));

        await(store.deleteRecurring(late, m_fx->userId));
        QCOMPARE(await(store.listRecurring(m_fx->userId)).size(), 1);
    }

    // Spending counts only what is booked on the budgeted category itself.
    void budgetsCountTheirOwnCategoryOnly()
    {
        m_fx->seed();
        const QString living = m_fx->categoryId(QStringLiteral("Living Expenses"));
        m_fx->book(EntryType::Expense, 170, QStringLiteral("2025-03-02"), QStringLiteral("Market"), living);
        m_fx->book(EntryType::Expense, 100, QStringLiteral("2025-03-03"), QStringLiteral("Food"),
                   m_fx->categoryId(QStringLiteral("Groceries")));
        m_fx->book(EntryType::Income, 40, QStringLiteral("2025-03-04"), QStringLiteral("Refund"), living);
        m_fx->book(EntryType::Expense, 60, QStringLiteral("2025-02-04"), QStringLiteral("Last month"),
                   living);
        PlanningStore store(m_fx->db());
        const QString id =
            await(store.setBudget(m_fx->userId, living, QStringLiteral("2025-03"), 100, false));
        // Setting it again updates the one row.
        QCOMPARE(await(store.setBudget(m_fx->userId, living, QStringLiteral("2025-03"), 200, true)), id);
        QList<Budget> budgets = await(store.listBudgets(m_fx->userId, QStringLiteral("2025-03")));
        QCOMPARE(budgets.size(), 1);
        QCOMPARE(budgets.first().amount, 200.0);
        QVERIFY(budgets.first().rollover);
        QCOMPARE(budgets.first().spent, 170.0);
        QCOMPARE(budgets.first().percentage, 85);
        QCOMPARE(budgets.first().categoryName, std::optional<QString>(QStringLiteral("Living Expenses")));
        QVERIFY(await(store.listBudgets(m_fx->userId, QStringLiteral("2025-04"))).isEmpty());

        await(store.removeBudget(id, m_fx->userId));
        QVERIFY(await(store.listBudgets(m_fx->userId, QStringLiteral("2025-03"))).isEmpty());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM finance_transactions")).toInt(), 4);
    }

    void budgetPercentages_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("spent");
        QTest::addColumn<int>("percentage");
        QTest::newRow("capped") << 100.0 << 130.0 << 100;
        QTest::newRow("zero limit") << 0.0 << 50.0 << 0;
        QTest::newRow("half up") << 200.0 << 25.0 << 13; // 12.5
    }
    void budgetPercentages()
    {
        QFETCH(double, amount);
        QFETCH(double, spent);
        QFETCH(int, percentage);
        QCOMPARE(budgetPercentage(spent, amount), percentage);
    }

    void savingsGoalsNewestFirst()
    {
        PlanningStore store(m_fx->db());
        NewSavingsGoal house;
        house.name = QStringLiteral("House");
        house.targetAmount = 50000;
        house.deadline = QDate(2027, 1, 1);
        house.category = QStringLiteral("Real Estate");
        const QString first = await(store.createSavingsGoal(m_fx->userId, house));
        QTest::qWait(3); // created_at has millisecond steps
        NewSavingsGoal trip;
        trip.name = QStringLiteral("Trip");
        trip.targetAmount = 1000;
        const QString second = await(store.createSavingsGoal(m_fx->userId, trip));
        QList<SavingsGoal> goals = await(store.listSavingsGoals(m_fx->userId));
        QCOMPARE(goals.size(), 2);
        QCOMPARE(goals.at(0).id, second);
        QCOMPARE(goals.at(0).color, QStringLiteral("#22c55e"));
        QCOMPARE(goals.at(0).icon, QStringLiteral("piggy-bank"));
        QVERIFY(!goals.at(0).deadline.isValid() && !goals.at(0).description);
        QCOMPARE(goals.at(1).deadline, QDate(2027, 1, 1));
        QCOMPARE(goals.at(1).category, std::optional<QString>(QStringLiteral("Real Estate")));

        SavingsGoalPatch deposit;
        deposit.currentAmount = 1000;
        deposit.status = QStringLiteral("completed");
        await(store.updateSavingsGoal(second, m_fx->userId, deposit));
        goals = await(store.listSavingsGoals(m_fx->userId));
        QCOMPARE(goals.at(0).status, GoalStatus::Completed);
        QCOMPARE(goals.at(0).progress, 100);

        await(store.deleteSavingsGoal(first, m_fx->userId));
        QCOMPARE(await(store.listSavingsGoals(m_fx->userId)).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFinanceStore)
#include "test_finance_store.moc"

#include "common/money.h"
#include "finance/financerules.h"
#include "finance/planningrules.h"

#include <QTest>

using namespace Finance;

namespace {

RecurringEntry entry(EntryType type, double amount, const QString &frequency, bool active = true,
                     const QDate &due = QDate())
{
    RecurringEntry e;
    e.type = type;
    e.amount = amount;
    e.frequency = frequency;
    e.active = active;
    e.nextDue = due;
    e.description = frequency + QString::number(amount);
    return e;
}

} // namespace

class TestFinanceRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatMoney_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 1234.5 << QStringLiteral("€1,234.50");
        QTest::newRow("negative") << -12.0 << QStringLiteral("-€12.00");
        QTest::newRow("zero") << 0.0 << QStringLiteral("€0.00");
        QTest::newRow("float sum") << 0.1 + 0.2 << QStringLiteral("€0.30");
        QTest::newRow("half cent negative") << -0.005 << QStringLiteral("-€0.01");
        QTest::newRow("below half a cent") << -0.001 << QStringLiteral("€0.00");
        QTest::newRow("binary half") << 1.005 << QStringLiteral("€1.01");
        QTest::newRow("million") << 1e6 << QStringLiteral("€1,000,000.00");
        QTest::newRow("long sum") << 41.650000000000006 << QStringLiteral("€41.65");
        QTest::newRow("rounds into thousands") << 999.995 << QStringLiteral("€1,000.00");
    }
    void formatMoney()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Common::formatMoney(value), text);
    }

    void roundPercent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("half up") << 12.5 << 13;
        QTest::newRow("negative half towards +inf") << -12.5 << -12;
        QTest::newRow("below half") << 12.49 << 12;
        QTest::newRow("deficit") << -50.0 << -50;
    }
    void roundPercent()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(Common::roundPercent(value), rounded);
    }

    void monthLabels()
    {
        QCOMPARE(formatMonthLabel(QStringLiteral("2025-03")), QStringLiteral("Mar 2025"));
        QCOMPARE(formatMonthLabel(QStringLiteral("2024-12")), QStringLiteral("Dec 2024"));
        QCOMPARE(formatMonthLabel(QStringLiteral("bad")), QStringLiteral("bad"));
    }

    void signedAmounts()
    {
        QCOMPARE(signedAmount(EntryType::Income, 5).text, QStringLiteral("+€5.00"));
        QCOMPARE(signedAmount(EntryType::Income, 5).color, QColor(QStringLiteral("#22c55e")));
        QCOMPARE(signedAmount(EntryType::Expense, 5).text, QStringLiteral("-€5.00"));
        QCOMPARE(signedAmount(EntryType::Expense, 5).color, QColor(QStringLiteral("#ef4444")));
        QCOMPARE(signedAmount(EntryType::Transfer, 5).text, QStringLiteral("€5.00"));
    }

    void monthlyTotalCountsActiveExpensesOnly()
    {
        const QList<RecurringEntry> entries = {
            entry(EntryType::Expense, 10, QStringLiteral("monthly")),
            entry(EntryType::Expense, 120, QStringLiteral("yearly")),
            entry(EntryType::Expense, 5, QStringLiteral("weekly")),
            entry(EntryType::Income, 3000, QStringLiteral("monthly")),
            entry(EntryType::Expense, 99, QStringLiteral("monthly"), false),
        };
        QCOMPARE(Common::formatMoney(monthlySubscriptionTotal(entries)), QStringLiteral("€41.65"));
        QCOMPARE(monthlyEquivalent(30, QStringLiteral("quarterly")), 10.0);
        QCOMPARE(monthlyEquivalent(1, QStringLiteral("daily")), 30.44);
        QCOMPARE(monthlyEquivalent(7, QStringLiteral("fortnightly")), 7.0);
    }

    void daysUntilDue_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("days");
        const QDateTime noon(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        QTest::newRow("three days ahead") << QDate(2025, 3, 13) << noon << 3;
        QTest::newRow("tomorrow") << QDate(2025, 3, 11) << noon << 1;
        QTest::newRow("start just passed") << QDate(2025, 3, 10) << noon << 0;
        QTest::newRow("yesterday") << QDate(2025, 3, 9) << noon << -1;
        QTest::newRow("exactly at midnight")
            << QDate(2025, 3, 10) << QDateTime(QDate(2025, 3, 10), QTime(0, 0), Qt::UTC) << 0;
        QTest::newRow("no due date") << QDate() << noon << 999;
    }
    void daysUntilDue()
    {
        QFETCH(QDate, due);
        QFETCH(QDateTime, now);
        QFETCH(int, days);
        QCOMPARE(Finance::daysUntilDue(due, now), days);
    }

    // Bills are the coming week only; payments keep listing past due dates.
    void upcomingListsAfterTheStartDatePassed()
    {
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        QList<RecurringEntry> entries = {
            entry(EntryType::Expense, 1, QStringLiteral("monthly"), true, QDate(2025, 3, 13)),
            entry(EntryType::Expense, 2, QStringLiteral("monthly"), true, QDate(2025, 3, 1)),
            entry(EntryType::Expense, 3, QStringLiteral("monthly"), false, QDate(2025, 3, 12)),
            entry(EntryType::Expense, 4, QStringLiteral("monthly"), true, QDate(2025, 3, 30)),
        };
        QCOMPARE(upcomingBills(entries, now).size(), 1);
        QCOMPARE(upcomingBills(entries, now).first().amount, 1.0);
        const QList<RecurringEntry> payments = upcomingPayments(entries);
        QCOMPARE(payments.size(), 3);
        QCOMPARE(payments.at(0).amount, 2.0); // past, still listed, earliest first
        QCOMPARE(payments.at(1).amount, 1.0);

        // Three days later the first bill's start has passed: never a bill again.
        const QDateTime later = now.addDays(4);
        QVERIFY(upcomingBills(entries, later).isEmpty());
        QCOMPARE(upcomingPayments(entries).size(), 3);
    }

    void upcomingBillsAtMostFour()
    {
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        QList<RecurringEntry> entries;
        for (int i = 6; i >= 1; --i)
            entries << entry(EntryType::Expense, i, QStringLiteral("monthly"), true, QDate(2025, 3, 10 + i));
        const QList<RecurringEntry> bills = upcomingBills(entries, now);
        QCOMPARE(bills.size(), 4);
        QCOMPARE(bills.first().amount, 1.0);
        QCOMPARE(upcomingPayments(entries).size(), 5);
    }

    void frequencyFilters()
    {
        const QList<RecurringEntry> entries = {
            entry(EntryType::Expense, 1, QStringLiteral("daily")),
            entry(EntryType::Expense, 2, QStringLiteral("quarterly"), false),
            entry(EntryType::Expense, 3, QStringLiteral("yearly")),
            entry(EntryType::Expense, 4, QStringLiteral("weekly")),
        };
        QCOMPARE(filteredRecurring(entries, FrequencyFilter::All).size(), 4);
        QCOMPARE(filteredRecurring(entries, FrequencyFilter::Monthly).size(), 2);
        QCOMPARE(filteredRecurring(entries, FrequencyFilter::Yearly).size(), 2); // inactive kept
    }

    void searchMatchesNotesAndDescription()
    {
        FinanceTransaction withNotes;
        withNotes.description = QStringLiteral("Shop");
        withNotes.notes = QStringLiteral("Birthday GIFT");
        withNotes.type = EntryType::Expense;
        FinanceTransaction plain;
        plain.description = QStringLiteral("Gift card");
        plain.type = EntryType::Income;
        const QList<FinanceTransaction> loaded = {withNotes, plain};
        QCOMPARE(shownTransactions(loaded, TypeFilter::All, QStringLiteral("gift")).size(), 2);
        QCOMPARE(shownTransactions(loaded, TypeFilter::Expense, QStringLiteral("gift")).size(), 1);
        QCOMPARE(shownTransactions(loaded, TypeFilter::Income, QString()).first().description,
                 QStringLiteral("Gift card"));
        QVERIFY(shownTransactions(loaded, TypeFilter::All, QStringLiteral("birthday card")).isEmpty());
    }

    void budgetColours()
    {
        QCOMPARE(budgetColor(100), QColor(QStringLiteral("#ef4444")));
        QCOMPARE(budgetColor(85), QColor(QStringLiteral("#f59e0b")));
        QCOMPARE(budgetColor(80), QColor(QStringLiteral("#f59e0b")));
        QCOMPARE(budgetColor(75), QColor(QStringLiteral("#3b82f6")));
    }

    void deadlineLines_data()
    {
        QTest::addColumn<QDate>("deadline");
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passed");
        QTest::newRow("61 days") << QDate(2025, 5, 10) << 400.0
                                 << QStringLiteral("61 days left · €299.41/month needed") << false;
        QTest::newRow("nothing missing")
            << QDate(2025, 5, 10) << 1000.0 << QStringLiteral("61 days left") << false;
        QTest::newRow("today") << QDate(2025, 3, 10) << 400.0 << QStringLiteral("Deadline passed") << true;
        QTest::newRow("past") << QDate(2025, 1, 1) << 400.0 << QStringLiteral("Deadline passed") << true;
    }
    void deadlineLines()
    {
        QFETCH(QDate, deadline);
        QFETCH(double, current);
        QFETCH(QString, text);
        QFETCH(bool, passed);
        SavingsGoal goal;
        goal.targetAmount = 1000;
        goal.currentAmount = current;
        goal.deadline = deadline;
        const QDateTime now(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);
        QCOMPARE(deadlineLine(goal, now).text, text);
        QCOMPARE(deadlineLine(goal, now).passed, passed);
    }

    void depositsAndWithdrawals()
    {
        SavingsGoal goal;
        goal.targetAmount = 1000;
        goal.currentAmount = 900;
        QCOMPARE(afterDeposit(goal, 100).status, GoalStatus::Completed); // reaching exactly completes
        QCOMPARE(afterDeposit(goal, 50).status, GoalStatus::Active);
        goal.currentAmount = 1000;
        goal.status = GoalStatus::Completed;
        QCOMPARE(afterDeposit(goal, -1).status, GoalStatus::Active);
        QCOMPARE(afterDeposit(goal, -5000).current, 0.0);
    }

    void comparisonWithThePreviousMonth()
    {
        QList<MonthTrendPoint> trend;
        for (int m = 10; m <= 12; ++m)
            trend << MonthTrendPoint{QStringLiteral("2024-%1").arg(m), 1200.0 - (m - 10) * 100, 500, 0};
        const MonthComparison december = compareWithPreviousMonth(trend, QStringLiteral("2024-12"));
        QCOMPARE(comparisonLine(december.income), QStringLiteral("-€100.00 vs. last month"));
        QCOMPARE(comparisonLine(december.expenses), QString()); // no difference, no line
        QCOMPARE(comparisonLine(120), QStringLiteral("+€120.00 vs. last month"));
        // The first shown month has no previous one in the trend.
        QCOMPARE(compareWithPreviousMonth(trend, QStringLiteral("2024-10")).income, 0.0);
        QCOMPARE(compareWithPreviousMonth(trend, QStringLiteral("2024-04")).income, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestFinanceRules)
#include "test_finance_rules.moc"

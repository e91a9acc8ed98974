#include "finance/financecontroller.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/report.h"
#include "db/database.h"
#include "finance/financerules.h"
#include "finance/planningrules.h"

Q_LOGGING_CATEGORY(lcFinance, "quillnest.finance")

namespace Finance {

namespace {

// One load's answers; a list that failed stays empty and is named in `errors`.
struct LoadResult
{
    std::optional<QList<FinanceCategory>> categories;
    std::optional<QList<FinanceTransaction>> transactions;
    std::optional<MonthStats> stats;
    std::optional<QList<MonthTrendPoint>> trend;
    std::optional<QList<RecurringEntry>> recurring;
    std::optional<QList<Budget>> budgets;
    std::optional<QList<SavingsGoal>> goals;
    QStringList errors;
};

template <typename T, typename Read>
void readPart(std::optional<T> &into, QStringList &errors, const char *what, Read read)
{
    try {
        into = read();
    } catch (const std::exception &error) {
        errors.append(QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

// The batch of the finance view's load, run on one visit to the database worker.
std::function<LoadResult(Db::Tx &)> loadBatch(QString userId, QString month, QDate today, int transactionRows)
{
    return [userId, month, today, transactionRows](Db::Tx &tx) {
        LoadResult r;
        readPart(r.categories, r.errors, "categories",
                 [&] { return LedgerSql::listFinanceCategories(tx, userId); });
        readPart(r.transactions, r.errors, "transactions", [&] {
            TransactionFilter filter;
            filter.limit = transactionRows;
            return LedgerSql::listTransactions(tx, userId, filter);
        });
        readPart(r.stats, r.errors, "month stats",
                 [&] { return LedgerSql::getMonthStats(tx, userId, month); });
        readPart(r.trend, r.errors, "trend",
                 [&] { return LedgerSql::getMonthlyTrend(tx, userId, 6, today); });
        readPart(r.recurring, r.errors, "recurring", [&] { return RecurringSql::listRecurring(tx, userId); });
        readPart(r.budgets, r.errors, "budgets", [&] { return PlanningSql::listBudgets(tx, userId, month); });
        readPart(r.goals, r.errors, "savings goals",
                 [&] { return PlanningSql::listSavingsGoals(tx, userId); });
        return r;
    };
}

std::function<QList<FinanceTransaction>(Db::Tx &)> pageRead(QString userId, int offset)
{
    return [userId, offset](Db::Tx &tx) {
        TransactionFilter filter;
        filter.limit = FinanceController::kPageSize;
        filter.offset = offset;
        return LedgerSql::listTransactions(tx, userId, filter);
    };
}

} // namespace

FinanceController::FinanceController(Db::Database &db, QString userId, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId))
{
    const QDate today = Common::Clock::today();
    m_month = QDate(today.year(), today.month(), 1);
}

QString FinanceController::monthLabel() const
{
    return formatMonthLabel(month());
}

void FinanceController::shiftMonth(int months)
{
    m_month = m_month.addMonths(months);
    Q_EMIT monthChanged();
    reload();
}

QCoro::Task<void> FinanceController::reload()
{
    const Common::ViewGuard<FinanceController> guard(this);
    const quint64 serial = ++m_loadSerial;
    const int rows = kPageSize * (1 + m_extraPages);
    LoadResult result;
    try {
        result = co_await m_db.read(loadBatch(m_userId, month(), Common::Clock::today(), rows));
    } catch (const std::exception &error) {
        result.errors.append(QString::fromUtf8(error.what()));
    }
    if (!guard)
        co_return;
    // The default categories are written on the first load that finds none
    // (a new user, or one who deleted them all), not on every load: seeding
    // is a write transaction, and reads are what a reload should cost.
    if (result.categories && result.categories->isEmpty()) {
        try {
            LedgerStore store(m_db);
            co_await store.seedFinanceCategories(m_userId);
            result.categories = co_await store.listFinanceCategories(m_userId);
        } catch (const std::exception &error) {
            qCInfo(lcFinance).noquote() << "seeding finance categories failed:" << error.what();
        }
        if (!guard)
            co_return;
    }
    // Only the newest load applies: an older one finishing late (the month
    // switched again meanwhile) would show another month's figures.
    if (!guard || serial != m_loadSerial)
        co_return;
    for (const QString &error : result.errors)
        qCInfo(lcFinance).noquote() << "loading finance data failed:" << error;
    if (result.categories)
        m_data.categories = *result.categories;
    if (result.transactions) {
        m_data.transactions = *result.transactions;
        m_hasMore = m_data.transactions.size() == rows;
    }
    if (result.stats)
        m_data.stats = *result.stats;
    if (result.trend)
        m_data.trend = *result.trend;
    if (result.recurring)
        m_data.recurring = *result.recurring;
    if (result.budgets)
        m_data.budgets = *result.budgets;
    if (result.goals)
        m_data.goals = *result.goals;
    m_loaded = true;
    Q_EMIT loaded();
}

QCoro::Task<void> FinanceController::loadMoreTransactions()
{
    const Common::ViewGuard<FinanceController> guard(this);
    const int offset = int(m_data.transactions.size());
    const auto page =
        co_await Common::attempt(m_db.read(pageRead(m_userId, offset)),
                                 {lcFinance(), QStringLiteral("loading more transactions"), QString()});
    if (!guard || !page || offset != m_data.transactions.size())
        co_return;
    m_data.transactions.append(*page);
    m_hasMore = page->size() == kPageSize;
    m_extraPages = int((m_data.transactions.size() + kPageSize - 1) / kPageSize) - 1;
    Q_EMIT loaded();
}

QCoro::Task<bool> FinanceController::finish(QCoro::Task<void> write, QString action)
{
    const Common::ViewGuard<FinanceController> guard(this);
    const bool done = co_await Common::attempt(std::move(write), {lcFinance(), action, QString()});
    if (!guard)
        co_return done;
    if (done)
        co_await reload();
    co_return done;
}

namespace {

QCoro::Task<void> discardId(QCoro::Task<QString> task)
{
    co_await std::move(task);
}

NewTransaction newTransaction(const TransactionForm &form)
{
    NewTransaction t;
    t.type = form.type;
    t.amount = form.amount;
    t.description = form.description;
    t.date = form.date;
    t.categoryId = form.categoryId;
    if (!form.notes.isEmpty())
        t.notes = form.notes;
    return t;
}

TransactionPatch transactionPatch(const TransactionForm &form)
{
    TransactionPatch p;
    p.type = entryTypeText(form.type);
    p.amount = form.amount;
    p.description = form.description;
    p.notes = form.notes.isEmpty() ? std::optional<QString>() : std::optional<QString>(form.notes);
    p.date = form.date;
    p.categoryId = form.categoryId;
    return p;
}

NewRecurring newRecurring(const RecurringForm &form)
{
    NewRecurring r;
    r.type = form.type;
    r.amount = form.amount;
    r.description = form.description;
    r.frequency = form.frequency;
    r.startDate = form.startDate;
    r.categoryId = form.categoryId;
    if (!form.provider.isEmpty())
        r.provider = form.provider;
    r.contractEnd = form.contractEnd;
    r.cancellationPeriodDays = form.cancellationPeriodDays;
    return r;
}

RecurringPatch recurringPatch(const RecurringForm &form)
{
    RecurringPatch p;
    p.type = entryTypeText(form.type);
    p.amount = form.amount;
    p.description = form.description;
    p.frequency = form.frequency;
    p.categoryId = form.categoryId;
    p.provider = form.provider.isEmpty() ? std::optional<QString>() : std::optional<QString>(form.provider);
    return p;
}

} // namespace

QCoro::Task<bool> FinanceController::createTransaction(TransactionForm form)
{
    LedgerStore store(m_db);
    return finish(discardId(store.createTransaction(m_userId, newTransaction(form))),
                  QStringLiteral("creating transaction"));
}

QCoro::Task<bool> FinanceController::updateTransaction(QString id, TransactionForm form)
{
    LedgerStore store(m_db);
    return finish(store.updateTransaction(id, m_userId, transactionPatch(form)),
                  QStringLiteral("updating transaction"));
}

QCoro::Task<bool> FinanceController::deleteTransaction(QString id)
{
    LedgerStore store(m_db);
    return finish(store.deleteTransaction(id, m_userId), QStringLiteral("deleting transaction"));
}

QCoro::Task<bool> FinanceController::createCategory(NewCategory category)
{
    LedgerStore store(m_db);
    return finish(discardId(store.createFinanceCategory(m_userId, category)),
                  QStringLiteral("creating category"));
}

QCoro::Task<bool> FinanceController::deleteCategory(QString id)
{
    LedgerStore store(m_db);
    return finish(store.deleteFinanceCategory(id, m_userId), QStringLiteral("deleting category"));
}

QCoro::Task<bool> FinanceController::createRecurring(RecurringForm form)
{
    RecurringStore store(m_db);
    return finish(discardId(store.createRecurring(m_userId, newRecurring(form))),
                  QStringLiteral("creating recurring entry"));
}

QCoro::Task<bool> FinanceController::updateRecurring(QString id, RecurringForm form)
{
    RecurringStore store(m_db);
    return finish(store.updateRecurring(id, m_userId, recurringPatch(form)),
                  QStringLiteral("updating recurring entry"));
}

QCoro::Task<bool> FinanceController::setRecurringActive(QString id, bool active)
{
    RecurringStore store(m_db);
    RecurringPatch patch;
    patch.active = active ? 1 : 0;
    return finish(store.updateRecurring(id, m_userId, patch), QStringLiteral("switching recurring entry"));
}

QCoro::Task<bool> FinanceController::deleteRecurring(QString id)
{
    RecurringStore store(m_db);
    return finish(store.deleteRecurring(id, m_userId), QStringLiteral("deleting recurring entry"));
}

QCoro::Task<bool> FinanceController::setBudget(QString categoryId, double amount, bool rollover)
{
    PlanningStore store(m_db);
    return finish(discardId(store.setBudget(m_userId, categoryId, month(), amount, rollover)),
                  QStringLiteral("setting budget"));
}

QCoro::Task<bool> FinanceController::removeBudget(QString budgetId)
{
    PlanningStore store(m_db);
    return finish(store.removeBudget(budgetId, m_userId), QStringLiteral("removing budget"));
}

QCoro::Task<bool> FinanceController::createSavingsGoal(NewSavingsGoal goal)
{
    PlanningStore store(m_db);
    return finish(discardId(store.createSavingsGoal(m_userId, goal)),
                  QStringLiteral("creating savings goal"));
}

namespace {

SavingsGoalPatch goalEdit(const NewSavingsGoal &goal, double currentAmount)
{
    SavingsGoalPatch p;
    p.name = goal.name;
    p.targetAmount = goal.targetAmount;
    p.deadline = goal.deadline.isValid() ? std::optional<QDate>(goal.deadline) : std::optional<QDate>();
    p.color = goal.color;
    p.description = goal.description;
    p.category = goal.category;
    // A new target moves the goal between active and completed.
    p.status = currentAmount >= goal.targetAmount ? QStringLiteral("completed") : QStringLiteral("active");
    return p;
}

SavingsGoalPatch balancePatch(const GoalBalance &balance)
{
    SavingsGoalPatch p;
    p.currentAmount = balance.current;
    p.status =
        balance.status == GoalStatus::Completed ? QStringLiteral("completed") : QStringLiteral("active");
    return p;
}

} // namespace

QCoro::Task<bool> FinanceController::editSavingsGoal(QString goalId, NewSavingsGoal goal)
{
    double current = 0;
    for (const SavingsGoal &g : m_data.goals)
        if (g.id == goalId)
            current = g.currentAmount;
    PlanningStore store(m_db);
    return finish(store.updateSavingsGoal(goalId, m_userId, goalEdit(goal, current)),
                  QStringLiteral("editing savings goal"));
}

QCoro::Task<bool> FinanceController::moveSavings(SavingsGoal goal, double amount, bool withdraw)
{
    PlanningStore store(m_db);
    return finish(store.updateSavingsGoal(goal.id, m_userId,
                                          balancePatch(afterDeposit(goal, withdraw ? -amount : amount))),
                  withdraw ? QStringLiteral("withdrawing from savings goal")
                           : QStringLiteral("depositing to savings goal"));
}

QCoro::Task<bool> FinanceController::deleteSavingsGoal(QString goalId)
{
    PlanningStore store(m_db);
    return finish(store.deleteSavingsGoal(goalId, m_userId), QStringLiteral("deleting savings goal"));
}

QCoro::Task<QList<MonthTrendPoint>> FinanceController::trendFor(int months)
{
    if (months == 6)
        co_return m_data.trend;
    LedgerStore store(m_db);
    const auto trend =
        co_await Common::attempt(store.getMonthlyTrend(m_userId, months),
                                 {lcFinance(), QStringLiteral("loading the statistics trend"), QString()});
    co_return trend.value_or(QList<MonthTrendPoint>());
}

} // namespace Finance

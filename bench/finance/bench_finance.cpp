// Opening the finance page over 50,000 transactions spread over five years
// (all queries of the load batch up to the first full paint), and switching
// to the Statistics tab with the twelve-month range.

#include "testhost.h"

#include "common/clock.h"
#include "common/modulecontext.h"
#include "common/navigator.h"
#include "common/sqlvalues.h"
#include "common/toasts.h"
#include "db/database.h"
#include "finance/financecontroller.h"
#include "finance/financeview.h"
#include "finance/financewidgets.h"
#include "finance/ledgerstore.h"
#include "finance/statisticstab.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>

using TestSupport::await;

namespace {

struct NullNavigator final : Common::Navigator
{
    void navigate(const QString &) override {}
    void projectsChanged() override {}
};

struct NullToasts final : Common::Toasts
{
    void success(const QString &) override {}
    void error(const QString &) override {}
    void info(const QString &) override {}
    void offerUndo(Common::UndoableDeletion) override {}
};

// One user with the default categories, 50,000 transactions over the 60
// months before today (about 830 a month, one in ten an income), ten
// recurring entries, five budgets this month and four savings goals.
struct Data
{
    TestSupport::TestHost host;
    QString userId = Db::newId();
    NullNavigator navigator;
    NullToasts toasts;

    Data()
    {
        host.openDatabase();
        Db::Database &db = host.db();
        await(db.execute(
            QStringLiteral("INSERT INTO users (id, name, email) VALUES ($1, 'Bench', 'bench@example.com')"),
            Common::sqlValues(userId)));
        Finance::LedgerStore ledger(db);
        await(ledger.seedFinanceCategories(userId));
        const QString account = await(ledger.ensureDefaultAccount(userId));
        const QString today = Common::Clock::today().toString(Qt::ISODate);
        await(db.execute(
            QStringLiteral(
                "INSERT INTO finance_transactions (id, user_id, account_id, category_id, type, amount, "
                "description, "
                "notes, date, created_at, updated_at) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999), "
                "c AS (SELECT id, row_number() OVER (ORDER BY rowid) - 1 AS k FROM finance_categories "
                "WHERE user_id = $1 AND type = 'expense') "
                "SELECT lower(hex(randomblob(16))), $1, $2, "
                "CASE WHEN i % 10 = 0 THEN NULL ELSE (SELECT id FROM c WHERE k = i % (SELECT COUNT(*) FROM "
                "c)) END, "
                "CASE WHEN i % 10 = 0 THEN 'income' ELSE 'expense' END, "
                "CASE WHEN i % 10 = 0 THEN 900 + (i % 7) * 10.5 ELSE 5 + (i % 97) * 1.25 END, "
                "'Entry ' || i, CASE WHEN i % 4 = 0 THEN 'note ' || i END, "
                "date($3, '-' || (i * 1826 / 50000) || ' days'), datetime('now'), datetime('now') FROM n"),
            Common::sqlValues(userId, account, today)));
        await(db.execute(
            QStringLiteral(
                "INSERT INTO finance_recurring (id, user_id, account_id, type, amount, description, "
                "frequency, start_date, next_due) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
                "SELECT lower(hex(randomblob(16))), $1, $2, 'expense', 9.99 + i, 'Service ' || i, "
                "'monthly', date($3, '+' || i || ' days'), date($3, '+' || i || ' days') FROM n"),
            Common::sqlValues(userId, account, today)));
        await(db.execute(
            QStringLiteral("INSERT INTO finance_budgets (id, user_id, category_id, amount, month) "
                           "SELECT lower(hex(randomblob(16))), $1, id, 500, $2 FROM finance_categories "
                           "WHERE user_id = $1 AND type = 'expense' AND parent_id IS NULL LIMIT 5"),
            Common::sqlValues(userId, today.left(7))));
        await(db.execute(
            QStringLiteral("INSERT INTO finance_savings_goals (id, user_id, name, target_amount, "
                           "current_amount, created_at) "
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                           "SELECT lower(hex(randomblob(16))), $1, 'Goal ' || i, 1000 * (i + 1), 250 * i, "
                           "datetime('now') FROM n"),
            Common::sqlValues(userId)));
    }

    Common::ModuleContext context()
    {
        return Common::ModuleContext{host.db(), host.bridge(), userId, toasts, navigator};
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

template <typename Object, typename Signal> void waitUntil(Object *object, Signal signal, bool done)
{
    if (done)
        return;
    QEventLoop loop;
    QObject::connect(object, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_OpenFinance50000(benchmark::State &state)
{
    Data &d = data();
    for (auto _ : state) {
        auto *view = new Finance::FinanceView(d.context());
        view->resize(1200, 800);
        waitUntil(view, &Finance::FinanceView::reloaded, !view->isLoading());
        view->show();
        benchmark::DoNotOptimize(view->grab()); // layout and first paint
        state.PauseTiming();
        if (view->controller().data().transactions.size() != 100)
            state.SkipWithError("the view did not load 100 transactions");
        delete view;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFinance50000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StatisticsTab12Months(benchmark::State &state)
{
    Data &d = data();
    auto *view = new Finance::FinanceView(d.context());
    view->resize(1200, 800);
    waitUntil(view, &Finance::FinanceView::reloaded, !view->isLoading());
    view->show();
    Finance::StatisticsTab *tab = view->statistics();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh load leaves the Statistics tab to be drawn when it is opened.
        view->showTab(Finance::FinanceTab::Overview);
        tab->rangeSwitch()->setCurrent(2); // 12M
        bool loaded = false;
        QMetaObject::Connection reload =
            QObject::connect(view, &Finance::FinanceView::reloaded, [&loaded] { loaded = true; });
        view->controller().reload();
        while (!loaded)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(reload);
        state.ResumeTiming();
        bool shown = false;
        QMetaObject::Connection done =
            QObject::connect(tab, &Finance::StatisticsTab::trendShown, [&shown] { shown = true; });
        view->showTab(Finance::FinanceTab::Statistics);
        while (!shown)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(done);
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        if (tab->shownTrend().size() != 12)
            state.SkipWithError("the statistics tab did not show 12 months");
        state.ResumeTiming();
    }
    delete view;
}
BENCHMARK(BM_StatisticsTab12Months)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The plans of the two trend statements, printed once for the notes.
void printTrendPlans()
{
    Data &d = data();
    const QJsonArray plan = d.host.rows(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT COALESCE(SUM(amount),0) as t FROM finance_transactions "
                       "WHERE user_id=$1 AND type='income' AND date >= $2 AND date < $3"),
        Common::sqlValues(d.userId, QStringLiteral("2025-03"), QStringLiteral("2025-04")));
    for (const QJsonValue &row : plan)
        std::fprintf(stderr, "trend plan: %s\n", qPrintable(row.toObject()[u"detail"].toString()));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "quillnest.*=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    printTrendPlans();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "finance/overviewtab.h"

#include "common/dateformat.h"
#include "common/icons.h"
#include "common/money.h"
#include "common/theme.h"
#include "finance/financecharts.h"
#include "finance/financecontroller.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"
#include "finance/planningrules.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Finance {

namespace {

QWidget *legendDot(const QString &color, const QString &text)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ColorDot(QColor(color)));
    row->addWidget(makeLabel(text, labelStyle(QColor(Common::Colors::kMuted), 12)));
    return box;
}

QLabel *emptyLine(const QString &text)
{
    auto *label = makeLabel(text, labelStyle(QColor(Common::Colors::kMuted), 13));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(60);
    return label;
}

// A list row: a tile, a title over a muted line, and a value at the right.
QWidget *listRow(QWidget *tile, const QString &title, const QString &line, const QString &value,
                 const QColor &valueColor)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = makeLabel(title, labelStyle(QColor(Common::Colors::kText), 13, 500));
    name->setMinimumWidth(40);
    texts->addWidget(name);
    texts->addWidget(makeLabel(line, labelStyle(QColor(Common::Colors::kMuted), 11)));
    layout->addLayout(texts, 1);
    layout->addWidget(makeLabel(value, labelStyle(valueColor, 13, 600)));
    row->setAccessibleName(title + QStringLiteral(", ") + line + QStringLiteral(", ") + value);
    return row;
}

// A name with "spent of limit" under it, a percentage at the right and a thin bar.
QWidget *measureRow(const QString &name, const QString &amounts, int percent, const QColor &percentColor,
                    const QColor &barColor)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);
    auto *line = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(makeLabel(name, labelStyle(QColor(Common::Colors::kText), 13, 500)));
    texts->addWidget(makeLabel(amounts, labelStyle(QColor(Common::Colors::kMuted), 11)));
    line->addLayout(texts, 1);
    const QString share = QString::number(percent) + QLatin1Char('%');
    line->addWidget(makeLabel(share, labelStyle(percentColor, 13, 600)));
    layout->addLayout(line);
    auto *bar = new ProgressLine(4);
    bar->setProgress(percent, barColor);
    layout->addWidget(bar);
    row->setAccessibleName(name + QStringLiteral(", ") + amounts + QStringLiteral(", ") + share);
    return row;
}

} // namespace

OverviewTab::OverviewTab(const FinanceController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_trend(new TrendBarChart(tr("No data yet"))),
      m_ring(new RingChart(tr("No expenses yet"), false, 170)), m_shares(new QVBoxLayout),
      m_recent(new QVBoxLayout), m_upcoming(new QVBoxLayout), m_budgets(new QVBoxLayout),
      m_goalPanel(new Panel(tr("Savings Goals"))), m_goals(new QVBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *cards = new ResponsiveRow(620);
    for (const QString &label : {tr("Income"), tr("Expenses"), tr("Net Balance"), tr("Savings Rate")}) {
        auto *card = new StatCard(label);
        m_cards.append(card);
        cards->addWidget(card);
    }
    layout->addWidget(cards);

    auto *charts = new ResponsiveRow(760);
    auto *trendPanel = new Panel(tr("Income vs Expenses"), tr("6 Month Performance Comparison"));
    auto *legend = new QWidget;
    auto *legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->addWidget(legendDot(QLatin1String(Palette::kIncomeBar), tr("Income")));
    legendRow->addWidget(legendDot(QLatin1String(Palette::kExpenseBar), tr("Expenses")));
    trendPanel->addHeaderWidget(legend);
    trendPanel->body()->addWidget(m_trend);
    charts->addWidget(trendPanel, 2);
    auto *expensePanel = new Panel(tr("Expenses"), tr("By Primary Categories"));
    expensePanel->body()->addWidget(m_ring);
    m_shares->setSpacing(4);
    expensePanel->body()->addLayout(m_shares);
    charts->addWidget(expensePanel, 1);
    layout->addWidget(charts);

    auto *lists = new ResponsiveRow(900);
    auto *recentPanel = new Panel(tr("Recent Transactions"));
    connect(recentPanel->addHeaderButton(tr("View All")), &QPushButton::clicked, this,
            [this] { Q_EMIT tabRequested(FinanceTab::Transactions); });
    recentPanel->body()->addLayout(m_recent);
    recentPanel->body()->addStretch(1);
    lists->addWidget(recentPanel);
    auto *budgetPanel = new Panel(tr("Budget Status"));
    connect(budgetPanel->addHeaderButton(tr("Manage")), &QPushButton::clicked, this,
            [this] { Q_EMIT tabRequested(FinanceTab::Budgets); });
    budgetPanel->body()->addLayout(m_budgets);
    budgetPanel->body()->addStretch(1);
    lists->addWidget(budgetPanel);
    auto *upcomingPanel = new Panel(tr("Upcoming Payments"));
    connect(upcomingPanel->addHeaderButton(tr("View All")), &QPushButton::clicked, this,
            [this] { Q_EMIT tabRequested(FinanceTab::Recurring); });
    upcomingPanel->body()->addLayout(m_upcoming);
    upcomingPanel->body()->addStretch(1);
    lists->addWidget(upcomingPanel);
    layout->addWidget(lists);

    connect(m_goalPanel->addHeaderButton(tr("View All")), &QPushButton::clicked, this,
            [this] { Q_EMIT tabRequested(FinanceTab::Savings); });
    m_goalPanel->body()->addLayout(m_goals);
    layout->addWidget(m_goalPanel);
    layout->addStretch(1);
}

void OverviewTab::refresh()
{
    const MonthStats &stats = m_controller.data().stats;
    const QString month = m_controller.monthLabel();
    m_cards.at(0)->setValue(Common::formatMoney(stats.income));
    m_cards.at(1)->setValue(Common::formatMoney(stats.expenses));
    m_cards.at(2)->setValue(Common::formatMoney(stats.balance));
    m_cards.at(3)->setValue(QString::number(stats.savingsRate) + QLatin1Char('%'));
    for (int i = 0; i < 3; ++i)
        m_cards.at(i)->setLine(month);
    m_cards.at(3)->setLine(stats.savingsRate >= 20 ? tr("On target") : tr("Goal: 20%"));
    m_trend->setPoints(m_controller.data().trend);
    refreshExpenses();
    refreshRecent();
    refreshUpcoming();
    refreshBudgets();
    refreshGoals();
}

void OverviewTab::refreshExpenses()
{
    const MonthStats &stats = m_controller.data().stats;
    m_ring->setTotals(stats.byCategory);
    clearLayout(m_shares);
    for (const CategoryTotal &entry : stats.byCategory.mid(0, 6)) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new ColorDot(QColor(entry.color)));
        line->addWidget(makeLabel(entry.name, labelStyle(QColor(QStringLiteral("#cbd5e1")), 12)), 1);
        const int share = stats.expenses > 0 ? Common::roundPercent(entry.total / stats.expenses * 100) : 0;
        line->addWidget(makeLabel(QString::number(share) + QLatin1Char('%'),
                                  labelStyle(QColor(Common::Colors::kMuted), 12, 600)));
        m_shares->addWidget(row);
    }
}

void OverviewTab::refreshRecent()
{
    clearLayout(m_recent);
    const QList<FinanceTransaction> &transactions = m_controller.data().transactions;
    if (transactions.isEmpty())
        m_recent->addWidget(emptyLine(tr("No transactions yet")));
    for (const FinanceTransaction &t : transactions.mid(0, 5)) {
        const QString tint = t.categoryColor.value_or(QLatin1String(Palette::kNoCategory));
        const QString icon = t.type == EntryType::Expense ? QStringLiteral("arrow-down-right")
                                                          : QStringLiteral("arrow-up-right");
        const QColor iconColor(QLatin1String(t.type == EntryType::Income    ? Palette::kIncome
                                             : t.type == EntryType::Expense ? Palette::kExpense
                                                                            : Palette::kTransfer));
        const SignedAmount amount = signedAmount(t.type, t.amount);
        m_recent->addWidget(listRow(new IconTile(icon, iconColor, withAlpha(tint, 0x15), 34), t.description,
                                    t.categoryName.value_or(tr("No category")), amount.text, amount.color));
    }
}

void OverviewTab::refreshUpcoming()
{
    clearLayout(m_upcoming);
    const QList<RecurringEntry> payments = upcomingPayments(m_controller.data().recurring);
    if (payments.isEmpty())
        m_upcoming->addWidget(emptyLine(tr("No recurring entries")));
    for (const RecurringEntry &e : payments) {
        const QColor iconColor(e.categoryColor.value_or(QStringLiteral("#94a3b8")));
        const QColor tint = withAlpha(e.categoryColor.value_or(QLatin1String(Palette::kNoCategory)), 0x15);
        const QString when =
            e.nextDue.isValid() ? Common::DateFormat::monthDay(e.nextDue) : QStringLiteral("—");
        const SignedAmount amount = signedAmount(e.type, e.amount);
        m_upcoming->addWidget(
            listRow(new IconTile(QStringLiteral("repeat"), iconColor, tint, 34), e.description,
                    e.categoryName.value_or(tr("Uncategorized")) + QStringLiteral(" · ") + when, amount.text,
                    amount.color));
    }
}

void OverviewTab::refreshBudgets()
{
    clearLayout(m_budgets);
    const QList<Budget> &budgets = m_controller.data().budgets;
    if (budgets.isEmpty()) {
        m_budgets->addWidget(emptyLine(tr("No budgets set yet")));
        return;
    }
    const int exceeded = summarizeBudgets(budgets).exceeded;
    if (exceeded > 0) {
        auto *warning = new QHBoxLayout;
        auto *symbol = new QLabel;
        symbol->setPixmap(
            Common::Icons::pixmap(QStringLiteral("alert-triangle"), QColor(Palette::kExpense), 14));
        warning->addWidget(symbol);
        warning->addWidget(makeLabel(QString::number(exceeded) + tr(" budget(s) exceeded"),
                                     labelStyle(QColor(Palette::kExpense), 12, 600)),
                           1);
        m_budgets->addLayout(warning);
    }
    for (const Budget &b : budgets.mid(0, 4)) {
        const QColor color = budgetColor(b.percentage);
        m_budgets->addWidget(
            measureRow(b.categoryName.value_or(tr("No category")),
                       Common::formatMoney(b.spent) + tr(" of ") + Common::formatMoney(b.amount),
                       b.percentage, color, color));
    }
}

void OverviewTab::refreshGoals()
{
    clearLayout(m_goals);
    const QList<SavingsGoal> &goals = m_controller.data().goals;
    m_goalPanel->setVisible(!goals.isEmpty());
    for (const SavingsGoal &g : goalsWithStatus(goals, GoalStatus::Active).mid(0, 4)) {
        const QColor percentColor(g.progress >= 100 ? QStringLiteral("#22c55e") : QStringLiteral("#3b82f6"));
        m_goals->addWidget(measureRow(
            g.name, Common::formatMoney(g.currentAmount) + tr(" of ") + Common::formatMoney(g.targetAmount),
            g.progress, percentColor, QColor(g.color)));
    }
}

} // namespace Finance

#include "finance/statisticstab.h"

#include "common/guard.h"
#include "common/money.h"
#include "common/theme.h"
#include "finance/financecharts.h"
#include "finance/financecontroller.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"
#include "finance/planningrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Finance {

namespace {

const QColor kMuted(Common::Colors::kMuted);
const QColor kText(Common::Colors::kText);
constexpr int kRanges[] = {3, 6, 12};

QWidget *legend()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[color, text] :
         {std::pair{Palette::kIncomeBar, "Income"}, std::pair{Palette::kExpenseBar, "Expenses"}}) {
        row->addWidget(new ColorDot(QColor(QLatin1String(color))));
        row->addWidget(makeLabel(QString::fromLatin1(text), labelStyle(kMuted, 12)));
    }
    return box;
}

} // namespace

StatisticsTab::StatisticsTab(FinanceController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_range(new SegmentedSwitch({QStringLiteral("3M"), QStringLiteral("6M"), QStringLiteral("12M")}, 1,
                                  tr("Range"))),
      m_barPanel(new Panel(QString())), m_bars(new TrendBarChart(tr("No data available yet"))),
      m_net(new NetFlowChart(tr("No data available yet"))), m_ringPanel(new Panel(QString())),
      m_ring(new RingChart(tr("No expenses this month"), true, 260)), m_topPanel(new Panel(QString())),
      m_top(new QVBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *heading = new QHBoxLayout;
    heading->addWidget(makeLabel(tr("Statistics & Reports"), labelStyle(kText, 18, 600)), 1);
    heading->addWidget(m_range);
    layout->addLayout(heading);

    auto *cards = new ResponsiveRow(620);
    for (const QString &label : {tr("Income"), tr("Expenses"), tr("Net"), tr("Savings Rate")}) {
        auto *card = new StatCard(label);
        m_cards.append(card);
        cards->addWidget(card);
    }
    layout->addWidget(cards);

    auto *charts = new ResponsiveRow(760);
    m_barPanel->addHeaderWidget(legend());
    m_barPanel->body()->addWidget(m_bars);
    charts->addWidget(m_barPanel);
    auto *netPanel = new Panel(tr("Net Cash Flow Trend"));
    netPanel->body()->addWidget(m_net);
    charts->addWidget(netPanel);
    layout->addWidget(charts);

    auto *categories = new ResponsiveRow(760);
    m_ringPanel->body()->addWidget(m_ring);
    categories->addWidget(m_ringPanel);
    m_top->setSpacing(10);
    m_topPanel->body()->addLayout(m_top);
    m_topPanel->body()->addStretch(1);
    categories->addWidget(m_topPanel);
    layout->addWidget(categories);
    layout->addStretch(1);

    connect(m_range, &SegmentedSwitch::currentChanged, this, [this] { loadTrend(); });
}

int StatisticsTab::months() const
{
    return kRanges[m_range->current()];
}

void StatisticsTab::refresh()
{
    const MonthStats &stats = m_controller.data().stats;
    m_cards.at(0)->setValue(Common::formatMoney(stats.income));
    m_cards.at(1)->setValue(Common::formatMoney(stats.expenses));
    m_cards.at(2)->setValue(Common::formatMoney(stats.balance));
    m_cards.at(3)->setValue(QString::number(stats.savingsRate) + QLatin1Char('%'));
    m_cards.at(3)->setLine(tr("Percentage of income saved"));
    drawCategories();
    loadTrend();
}

QCoro::Task<void> StatisticsTab::loadTrend()
{
    const Common::ViewGuard<StatisticsTab> guard(this);
    const quint64 serial = ++m_trendSerial;
    const QList<MonthTrendPoint> trend = co_await m_controller.trendFor(months());
    // A later range choice wins over an earlier one that answers late.
    if (!guard || serial != m_trendSerial)
        co_return;
    m_trend = trend;
    drawTrend();
    Q_EMIT trendShown();
}

void StatisticsTab::drawTrend()
{
    m_barPanel->setTitle(tr("Income vs. Expenses — ") + QString::number(months()) + tr(" Months"));
    m_bars->setPoints(m_trend);
    m_net->setPoints(m_trend);
    const MonthComparison difference = compareWithPreviousMonth(m_trend, m_controller.month());
    m_cards.at(0)->setLine(comparisonLine(difference.income),
                           difference.income > 0 ? QColor(Palette::kIncome) : QColor(Palette::kExpense));
    m_cards.at(1)->setLine(comparisonLine(difference.expenses),
                           difference.expenses > 0 ? QColor(Palette::kExpense) : QColor(Palette::kIncome));
    m_cards.at(0)->lineLabel()->setVisible(!m_cards.at(0)->line().isEmpty());
    m_cards.at(1)->lineLabel()->setVisible(!m_cards.at(1)->line().isEmpty());
}

void StatisticsTab::drawCategories()
{
    const QList<CategoryTotal> &totals = m_controller.data().stats.byCategory;
    const QString month = m_controller.monthLabel();
    m_ringPanel->setTitle(tr("Expenses by Category — ") + month);
    m_topPanel->setTitle(tr("Top Expenses — ") + month);
    m_ring->setTotals(totals);
    clearLayout(m_top);
    if (totals.isEmpty()) {
        auto *none = makeLabel(tr("No expenses"), labelStyle(kMuted, 13));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(60);
        m_top->addWidget(none);
        return;
    }
    const double largest = totals.first().total;
    for (int i = 0; i < totals.size(); ++i) {
        const CategoryTotal &entry = totals.at(i);
        auto *row = new QWidget;
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        auto *line = new QHBoxLayout;
        line->addWidget(makeLabel(QString::number(i + 1) + QLatin1Char('.'), labelStyle(kMuted, 12, 600)));
        line->addWidget(new ColorDot(QColor(entry.color)));
        line->addWidget(makeLabel(entry.name, labelStyle(kText, 13)), 1);
        line->addWidget(makeLabel(Common::formatMoney(entry.total), labelStyle(kText, 13, 600)));
        rowLayout->addLayout(line);
        auto *bar = new ProgressLine(6);
        bar->setProgress(largest > 0 ? entry.total / largest * 100 : 0, QColor(entry.color));
        rowLayout->addWidget(bar);
        row->setAccessibleName(QString::number(i + 1) + QStringLiteral(". ") + entry.name +
                               QStringLiteral(", ") + Common::formatMoney(entry.total));
        m_top->addWidget(row);
    }
}

} // namespace Finance

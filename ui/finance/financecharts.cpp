#include "finance/financecharts.h"

#include "common/money.h"
#include "common/theme.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedLayout>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace Finance {

namespace {

const QColor kAxisText(QStringLiteral("#94a3b8"));
const QColor kGrid(QStringLiteral("#334155"));

QBarCategoryAxis *monthAxis(const QList<MonthTrendPoint> &points)
{
    auto *axis = new QBarCategoryAxis;
    for (const MonthTrendPoint &p : points)
        axis->append(shortMonthName(p.month));
    axis->setLabelsColor(kAxisText);
    axis->setGridLineVisible(false);
    axis->setLinePenColor(kGrid);
    return axis;
}

// Values are drawn in thousands of euros; the axis spans a rounded range
// that contains them all (and 0). Its labels carry as many decimals as the
// step between ticks needs, so no two ticks read alike ("0.3k", not "0k").
QValueAxis *thousandsAxis(double low, double high)
{
    auto *axis = new QValueAxis;
    low = qMin(0.0, low);
    high = qMax(0.0, high);
    if (high - low < 1e-9)
        high = low + 1;
    axis->setRange(low, high);
    axis->setTickCount(5);
    axis->applyNiceNumbers();
    const double step = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    const int decimals = step >= 1 - 1e-9 ? 0 : step >= 0.1 - 1e-9 ? 1 : 2;
    axis->setLabelFormat(QStringLiteral("%.%1fk").arg(decimals));
    axis->setLabelsColor(kAxisText);
    QPen grid(kGrid);
    grid.setStyle(Qt::DashLine);
    axis->setGridLinePen(grid);
    axis->setLineVisible(false);
    return axis;
}

void clearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis), delete axis;
}

} // namespace

QString shortMonthName(const QString &monthKey)
{
    return formatMonthLabel(monthKey).section(QLatin1Char(' '), 0, 0);
}

QString trendHoverText(const MonthTrendPoint &point)
{
    return formatMonthLabel(point.month) + QStringLiteral("\nIncome: ") + Common::formatMoney(point.income) +
           QStringLiteral("\nExpenses: ") + Common::formatMoney(point.expenses);
}

ChartFrame::ChartFrame(const QString &emptyText, int heightPx, QWidget *parent)
    : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart)),
      m_empty(makeLabel(emptyText, labelStyle(kAxisText, 13))), m_stack(new QStackedLayout(this))
{
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    m_view->setMinimumHeight(heightPx);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(heightPx);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    showEmpty(true);
}

bool ChartFrame::showsEmptyText() const
{
    return m_stack->currentWidget() == m_empty;
}

void ChartFrame::showEmpty(bool empty)
{
    m_stack->setCurrentWidget(empty ? static_cast<QWidget *>(m_empty) : m_view);
    m_view->setAccessibleName(empty ? QString() : accessibleName());
}

void ChartFrame::showHover(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text, this);
}

TrendBarChart::TrendBarChart(const QString &emptyText, QWidget *parent) : ChartFrame(emptyText, 220, parent)
{
    setAccessibleName(tr("Income and expenses by month"));
}

void TrendBarChart::setPoints(const QList<MonthTrendPoint> &points)
{
    m_points = points;
    clearChart(m_chart);
    m_series = nullptr;
    showEmpty(points.isEmpty());
    if (points.isEmpty())
        return;
    auto *income = new QBarSet(tr("Income"));
    auto *expenses = new QBarSet(tr("Expenses"));
    income->setColor(QColor(QLatin1String(Palette::kIncomeBar)));
    expenses->setColor(QColor(QLatin1String(Palette::kExpenseBar)));
    income->setBorderColor(Qt::transparent);
    expenses->setBorderColor(Qt::transparent);
    double high = 0;
    for (const MonthTrendPoint &p : points) {
        income->append(p.income / 1000);
        expenses->append(p.expenses / 1000);
        high = qMax(high, qMax(p.income, p.expenses) / 1000);
    }
    m_series = new QBarSeries;
    m_series->append(income);
    m_series->append(expenses);
    m_series->setBarWidth(0.7);
    m_chart->addSeries(m_series);
    QBarCategoryAxis *x = monthAxis(points);
    QValueAxis *y = thousandsAxis(0, high);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    m_series->attachAxis(x);
    m_series->attachAxis(y);
    connect(m_series, &QBarSeries::hovered, this, [this](bool status, int index) {
        if (status)
            showHover(hoverText(index));
        else
            QToolTip::hideText();
    });
}

QString TrendBarChart::hoverText(int index) const
{
    return index >= 0 && index < m_points.size() ? trendHoverText(m_points.at(index)) : QString();
}

NetFlowChart::NetFlowChart(const QString &emptyText, QWidget *parent) : ChartFrame(emptyText, 220, parent)
{
    setAccessibleName(tr("Net cash flow by month"));
}

void NetFlowChart::setPoints(const QList<MonthTrendPoint> &points)
{
    m_points = points;
    clearChart(m_chart);
    m_series = nullptr;
    showEmpty(points.isEmpty());
    if (points.isEmpty())
        return;
    const QColor blue(QStringLiteral("#2563eb"));
    // Straight segments: a curve would swing past the months' values.
    m_series = new QLineSeries;
    m_series->setName(tr("Net"));
    QPen stroke(blue);
    stroke.setWidth(2);
    m_series->setPen(stroke);
    auto *dots = new QScatterSeries;
    dots->setMarkerSize(8); // radius 4
    dots->setColor(blue);
    dots->setBorderColor(blue);
    double low = 0;
    double high = 0;
    for (int i = 0; i < points.size(); ++i) {
        const double y = points.at(i).balance / 1000;
        m_series->append(i, y);
        dots->append(i, y);
        low = qMin(low, y);
        high = qMax(high, y);
    }
    m_chart->addSeries(m_series);
    m_chart->addSeries(dots);
    QBarCategoryAxis *x = monthAxis(points);
    QValueAxis *y = thousandsAxis(low, high);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(m_series), static_cast<QAbstractSeries *>(dots)}) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    const auto hover = [this](const QPointF &point, bool state) {
        if (state)
            showHover(hoverText(qRound(point.x())));
        else
            QToolTip::hideText();
    };
    connect(m_series, &QLineSeries::hovered, this, hover);
    connect(dots, &QScatterSeries::hovered, this, hover);
}

QString NetFlowChart::hoverText(int index) const
{
    if (index < 0 || index >= m_points.size())
        return QString();
    const MonthTrendPoint &p = m_points.at(index);
    return trendHoverText(p) + QStringLiteral("\nNet: ") + Common::formatMoney(p.balance);
}

RingChart::RingChart(const QString &emptyText, bool outsideLabels, int heightPx, QWidget *parent)
    : ChartFrame(emptyText, heightPx, parent), m_outsideLabels(outsideLabels)
{
    setAccessibleName(tr("Expenses by category"));
}

void RingChart::setTotals(const QList<CategoryTotal> &totals)
{
    clearChart(m_chart);
    m_series = nullptr;
    showEmpty(totals.isEmpty());
    if (totals.isEmpty())
        return;
    double sum = 0;
    for (const CategoryTotal &t : totals)
        sum += t.total;
    m_series = new QPieSeries;
    // Both sizes are shares of the plot area: the hole is 60 % of the pie
    // (equal sizes would leave a ring of no width).
    const double pieSize = m_outsideLabels ? 0.6 : 0.9;
    m_series->setPieSize(pieSize);
    m_series->setHoleSize(pieSize * 0.6);
    for (const CategoryTotal &t : totals) {
        auto *slice = m_series->append(t.name, t.total);
        slice->setColor(QColor(t.color));
        // A border in the page colour draws the small gap between slices.
        slice->setBorderColor(QColor(Common::Colors::kSurface));
        slice->setBorderWidth(2);
        if (m_outsideLabels) {
            const int share = sum > 0 ? Common::roundPercent(t.total / sum * 100) : 0;
            slice->setLabel(t.name + QStringLiteral(" (") + QString::number(share) + QStringLiteral("%)"));
            slice->setLabelVisible(true);
            slice->setLabelPosition(QPieSlice::LabelOutside);
            slice->setLabelArmLengthFactor(0.12);
            // Qt draws the label's arm in the label colour.
            slice->setLabelColor(QColor(QStringLiteral("#94a3b8")));
        }
        const QString money = Common::formatMoney(t.total);
        const QString name = t.name;
        connect(slice, &QPieSlice::hovered, this, [this, name, money](bool state) {
            if (state)
                showHover(name + QStringLiteral(": ") + money);
            else
                QToolTip::hideText();
        });
    }
    m_chart->addSeries(m_series);
}

} // namespace Finance

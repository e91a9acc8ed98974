#include "finance/financeview.h"

#include "common/icons.h"
#include "common/navigationtab.h"
#include "common/theme.h"
#include "finance/budgetstab.h"
#include "finance/financecontroller.h"
#include "finance/financedialogs.h"
#include "finance/financewidgets.h"
#include "finance/overviewtab.h"
#include "finance/recurringtab.h"
#include "finance/savingstab.h"
#include "finance/statisticstab.h"
#include "finance/transactionstab.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Finance {

namespace {

constexpr int kTabCount = 6;

QWidget *scrolled(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setAccessibleName(QObject::tr("Scroll"));
    content->setContentsMargins(0, 0, 8, 16);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

FinanceView::FinanceView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_controller(new FinanceController(context.db, context.userId, this)),
      m_dialogs(new FinanceDialogs(*m_controller, this)), m_frame(new QStackedWidget),
      m_tabs(new QStackedWidget), m_month(makeLabel(QString())), m_tabButtons(new QButtonGroup(this)),
      m_overview(new OverviewTab(*m_controller)),
      m_transactions(new TransactionsTab(*m_controller, *m_dialogs)),
      m_recurring(new RecurringTab(*m_controller, *m_dialogs)),
      m_budgets(new BudgetsTab(*m_controller, *m_dialogs)),
      m_savings(new SavingsTab(*m_controller, *m_dialogs)), m_statistics(new StatisticsTab(*m_controller)),
      m_stale(kTabCount, true)
{
    // Rows and boxes inside the cards show the card, not the page colour.
    setStyleSheet(QStringLiteral("#Card QWidget { background-color: transparent; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    auto *placeholder = new QWidget;
    auto *placeholderLayout = new QVBoxLayout(placeholder);
    placeholderLayout->addWidget(new PulseDot, 0, Qt::AlignCenter);
    m_frame->addWidget(placeholder);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(16);
    layout->addWidget(buildHeader());
    layout->addWidget(buildTabBar());
    m_tabs->addWidget(scrolled(m_overview));
    auto *transactionsPage = new QWidget;
    auto *transactionsLayout = new QVBoxLayout(transactionsPage);
    transactionsLayout->setContentsMargins(0, 0, 0, 16);
    transactionsLayout->addWidget(m_transactions);
    m_tabs->addWidget(transactionsPage);
    m_tabs->addWidget(scrolled(m_budgets));
    m_tabs->addWidget(scrolled(m_recurring));
    m_tabs->addWidget(scrolled(m_savings));
    m_tabs->addWidget(scrolled(m_statistics));
    layout->addWidget(m_tabs, 1);
    m_frame->addWidget(content);

    connect(m_overview, &OverviewTab::tabRequested, this, &FinanceView::showTab);
    connect(m_controller, &FinanceController::loaded, this, &FinanceView::onLoaded);
    connect(m_controller, &FinanceController::monthChanged, this,
            [this] { m_month->setText(m_controller->monthLabel()); });
    m_month->setText(m_controller->monthLabel());
    m_controller->reload();
}

QWidget *FinanceView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(tr("Finance Planner"));
    title->setProperty("role", "title");
    titles->addWidget(title);
    auto *subtitle = new QLabel(tr("Your finances at a glance"));
    subtitle->setProperty("role", "muted");
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    auto *previous = new QPushButton(QStringLiteral("←"));
    previous->setAccessibleName(tr("Previous month"));
    previous->setToolTip(tr("Previous month"));
    auto *next = new QPushButton(QStringLiteral("→"));
    next->setAccessibleName(tr("Next month"));
    next->setToolTip(tr("Next month"));
    m_month->setStyleSheet(labelStyle(QColor(Common::Colors::kText), 15, 600));
    m_month->setAlignment(Qt::AlignCenter);
    m_month->setMinimumWidth(90);
    connect(previous, &QPushButton::clicked, this, [this] { m_controller->shiftMonth(-1); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller->shiftMonth(1); });
    row->addWidget(previous);
    row->addWidget(m_month);
    row->addWidget(next);
    return header;
}

QWidget *FinanceView::buildTabBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("FinanceTabs"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral(
        "#FinanceTabs { border-bottom: 1px solid #1e293b; } #FinanceTabs QPushButton { border: none; "
        "border-radius: 0; background: transparent; color: #94a3b8; padding: 8px 10px; border-bottom: 2px "
        "solid "
        "transparent; } #FinanceTabs QPushButton:checked { color: #60a5fa; border-bottom: 2px solid #3b82f6; "
        "}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const std::pair<QString, QString> tabs[kTabCount] = {
        {QStringLiteral("layout-grid"), tr("Overview")},     {QStringLiteral("receipt"), tr("Transactions")},
        {QStringLiteral("pie-chart"), tr("Budgets")},        {QStringLiteral("repeat"), tr("Recurring")},
        {QStringLiteral("piggy-bank"), tr("Savings Goals")}, {QStringLiteral("bar-chart"), tr("Statistics")},
    };
    for (int i = 0; i < kTabCount; ++i) {
        auto *button =
            new Common::NavigationTabButton(Common::Icons::icon(tabs[i].first, QColor(Common::Colors::kMuted),
                                                                QColor(Common::Colors::kAccentText)),
                                            QLatin1Char(' ') + tabs[i].second); // a gap after the icon
        button->setChecked(i == 0);
        button->setAccessibleName(tabs[i].second);
        m_tabButtons->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(m_tabButtons, &QButtonGroup::idClicked, this, [this](int id) { showTab(FinanceTab(id)); });
    return bar;
}

bool FinanceView::isLoading() const
{
    return !m_controller->hasLoaded();
}

QPushButton *FinanceView::tabButton(FinanceTab tab) const
{
    return static_cast<QPushButton *>(m_tabButtons->button(int(tab)));
}

void FinanceView::showTab(FinanceTab tab)
{
    m_tab = tab;
    tabButton(tab)->setChecked(true);
    if (m_stale.at(int(tab)))
        refreshTab(tab);
    m_tabs->setCurrentIndex(int(tab));
}

void FinanceView::refreshTab(FinanceTab tab)
{
    m_stale[int(tab)] = false;
    switch (tab) {
    case FinanceTab::Overview:
        m_overview->refresh();
        break;
    case FinanceTab::Transactions:
        m_transactions->refresh();
        break;
    case FinanceTab::Recurring:
        m_recurring->refresh();
        break;
    case FinanceTab::Budgets:
        m_budgets->refresh();
        break;
    case FinanceTab::Savings:
        m_savings->refresh();
        break;
    case FinanceTab::Statistics:
        m_statistics->refresh();
        break;
    }
}

void FinanceView::onLoaded()
{
    // Only the shown tab is drawn now; the others when they are opened.
    m_stale.fill(true);
    refreshTab(m_tab);
    m_frame->setCurrentIndex(1);
    Q_EMIT reloaded();
}

} // namespace Finance

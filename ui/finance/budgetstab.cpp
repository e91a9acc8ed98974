#include "finance/budgetstab.h"

#include "common/money.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "finance/cardgrid.h"
#include "finance/financecontroller.h"
#include "finance/financedialogs.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"
#include "finance/planningrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Finance {

namespace {

const QColor kMuted(Common::Colors::kMuted);
const QColor kText(Common::Colors::kText);
const QColor kRed(QLatin1String(Palette::kExpense));

} // namespace

QWidget *dashedCard(const QString &title, const QString &line, QObject *receiver,
                    std::function<void()> onClick)
{
    auto *button = new QPushButton(line.isEmpty() ? QStringLiteral("+  ") + title
                                                  : QStringLiteral("+  ") + title + QLatin1Char('\n') + line);
    button->setAccessibleName(title);
    button->setMinimumHeight(120);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 2px dashed #334155; border-radius: 12px; background: "
                       "transparent; color: #94a3b8; font-weight: 600; } QPushButton:hover { "
                       "border-color: #3b82f6; color: #60a5fa; }"));
    QObject::connect(button, &QPushButton::clicked, receiver, std::move(onClick));
    return button;
}

BudgetsTab::BudgetsTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_dialogs(dialogs),
      m_managing(makeLabel(QString(), labelStyle(kMuted, 12))), m_emptyTitle(nullptr),
      m_pages(new QStackedWidget), m_grid(new CardGrid)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *strip = new ResponsiveRow(560);
    for (const QString &label :
         {tr("Total Monthly Budget"), tr("Currently Spent"), tr("Remaining Balance")}) {
        auto *card = new StatCard(label);
        m_cards.append(card);
        strip->addWidget(card);
    }
    layout->addWidget(strip);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(tr("Active Budgets"), labelStyle(kText, 18, 600)));
    titles->addWidget(m_managing);
    layout->addLayout(titles);

    m_pages->addWidget(m_grid);
    auto *setBudget = new QPushButton(tr("Set Budget"));
    setBudget->setProperty("variant", "primary");
    setBudget->setAccessibleName(setBudget->text());
    connect(setBudget, &QPushButton::clicked, &m_dialogs, &FinanceDialogs::openNewBudget);
    QWidget *empty =
        emptyState(QStringLiteral("pie-chart"), QString(),
                   tr("Set budgets for your expense categories to control your spending."), setBudget);
    // Its heading names the month, so each refresh sets it.
    m_emptyTitle = empty->findChild<QLabel *>(QStringLiteral("EmptyTitle"));
    m_pages->addWidget(empty);
    layout->addWidget(m_pages);
    layout->addStretch(1);
}

bool BudgetsTab::showsEmptyState() const
{
    return m_pages->currentIndex() == 1;
}

void BudgetsTab::refresh()
{
    const QList<Budget> &budgets = m_controller.data().budgets;
    const BudgetSummary summary = summarizeBudgets(budgets);
    m_cards.at(0)->setValue(Common::formatMoney(summary.total));
    m_cards.at(1)->setValue(Common::formatMoney(summary.spent));
    m_cards.at(1)->setLine(tr("of ") + Common::formatMoney(summary.total));
    m_cards.at(2)->setValue(Common::formatMoney(summary.remaining), QColor(QStringLiteral("#3b82f6")));
    m_managing->setText(tr("Managing ") + QString::number(budgets.size()) + tr(" active categories for ") +
                        m_controller.monthLabel());
    m_emptyTitle->setText(tr("No budgets for ") + m_controller.monthLabel());
    m_pages->setCurrentIndex(budgets.isEmpty() ? 1 : 0);
    QList<QWidget *> cards;
    for (const Budget &budget : budgets)
        cards.append(budgetCard(budget));
    cards.append(dashedCard(tr("Create New Budget"), QString(), this, [this] { m_dialogs.openNewBudget(); }));
    m_grid->setCards(cards);
}

QWidget *BudgetsTab::budgetCard(const Budget &budget)
{
    const bool over = budget.percentage >= 100;
    const QString name = budget.categoryName.value_or(tr("No category"));
    auto *card = new MenuCard(name);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    const QString tileColor = budget.categoryColor.value_or(QStringLiteral("#2563eb"));
    top->addWidget(
        new IconTile(QStringLiteral("pie-chart"), QColor(tileColor), withAlpha(tileColor, 0x15), 36));
    top->addStretch(1);
    if (over) {
        auto *badge =
            makeLabel(tr("Over Limit"), QStringLiteral("QLabel { color: #ef4444; background: rgba(239, 68, "
                                                       "68, 0.12); border-radius: 8px; padding: 2px 8px; "
                                                       "font-size: 11px; font-weight: 600; }"));
        top->addWidget(badge, 0, Qt::AlignTop);
    }
    layout->addLayout(top);
    layout->addWidget(makeLabel(name, labelStyle(kText, 15, 600)));
    auto *figures = new QHBoxLayout;
    figures->addWidget(makeLabel(tr("Spent ") + Common::formatMoney(budget.spent),
                                 labelStyle(over ? kRed : QColor(QStringLiteral("#cbd5e1")), 12, 500)));
    figures->addStretch(1);
    figures->addWidget(makeLabel(tr("Limit ") + Common::formatMoney(budget.amount), labelStyle(kMuted, 12)));
    layout->addLayout(figures);
    auto *bar = new ProgressLine(8);
    bar->setProgress(budget.percentage,
                     over ? kRed : QColor(budget.categoryColor.value_or(QStringLiteral("#3b82f6"))));
    layout->addWidget(bar);
    if (over)
        layout->addWidget(makeLabel(tr("Exceeded by ") + Common::formatMoney(budget.spent - budget.amount),
                                    labelStyle(kRed, 12, 500)));
    else
        layout->addWidget(makeLabel(QString::number(qMax(0, 100 - budget.percentage)) + tr("% Remaining"),
                                    labelStyle(kMuted, 12)));
    connect(card, &MenuCard::menuRequested, this,
            [this, budget](const QPoint &at) { openBudgetMenu(budget, at); });
    return card;
}

void BudgetsTab::openBudgetMenu(const Budget &budget, const QPoint &globalPos)
{
    Common::PopupMenu *menu = headedMenu(budget.categoryName.value_or(tr("No category")), this);
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this,
            [this, budget] { m_dialogs.openEditBudget(budget); });
    menu->addSeparator();
    const QString id = budget.id;
    connect(menu->addDangerAction(tr("Remove")), &QAction::triggered, this,
            [this, id] { m_controller.removeBudget(id); });
    menu->openAt(globalPos);
}

} // namespace Finance

#include "finance/savingstab.h"

#include "common/clock.h"
#include "common/icons.h"
#include "common/money.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "finance/budgetstab.h"
#include "finance/cardgrid.h"
#include "finance/financecontroller.h"
#include "finance/financedialogs.h"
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
const QColor kGreen(QLatin1String(Palette::kIncome));

QLabel *pill(const QString &text, const QColor &color)
{
    QColor tint = color;
    tint.setAlpha(0x20);
    return makeLabel(text.toUpper(), QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); "
                                                    "border-radius: 8px; padding: 2px 8px; font-size: 10px; "
                                                    "font-weight: 700; }")
                                         .arg(color.name())
                                         .arg(tint.red())
                                         .arg(tint.green())
                                         .arg(tint.blue())
                                         .arg(tint.alpha()));
}

QVBoxLayout *cardLayout(QWidget *card)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    return layout;
}

} // namespace

SavingsTab::SavingsTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_dialogs(dialogs),
      m_noGoals(emptyState(QStringLiteral("piggy-bank"), tr("No savings goals yet"),
                           tr("Set savings goals and track your progress."))),
      m_grid(new CardGrid)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *strip = new ResponsiveRow(560);
    for (const QString &label : {tr("Total Saved"), tr("Total Target"), tr("Active Goals")}) {
        auto *card = new StatCard(label);
        m_cards.append(card);
        strip->addWidget(card);
    }
    layout->addWidget(strip);
    layout->addWidget(m_noGoals);
    layout->addWidget(m_grid);
    layout->addStretch(1);
}

void SavingsTab::refresh()
{
    const QList<SavingsGoal> &goals = m_controller.data().goals;
    double saved = 0;
    double target = 0;
    for (const SavingsGoal &g : goals) {
        saved += g.currentAmount;
        target += g.targetAmount;
    }
    const QList<SavingsGoal> active = goalsWithStatus(goals, GoalStatus::Active);
    m_cards.at(0)->setValue(Common::formatMoney(saved));
    m_cards.at(1)->setValue(Common::formatMoney(target));
    m_cards.at(2)->setValue(QString::number(active.size()));
    m_noGoals->setVisible(goals.isEmpty());
    QList<QWidget *> cards;
    for (const SavingsGoal &goal : active)
        cards.append(activeCard(goal));
    for (const SavingsGoal &goal : goalsWithStatus(goals, GoalStatus::Completed))
        cards.append(completedCard(goal));
    cards.append(dashedCard(tr("Add New Goal"), tr("Plan your next milestone"), this,
                            [this] { m_dialogs.openNewGoal(); }));
    m_grid->setCards(cards);
}

QWidget *SavingsTab::activeCard(const SavingsGoal &goal)
{
    const QColor color(goal.color);
    auto *card = new MenuCard(goal.name);
    QVBoxLayout *layout = cardLayout(card);
    if (goal.category)
        layout->addWidget(pill(*goal.category, color), 0, Qt::AlignLeft);
    layout->addWidget(makeLabel(goal.name, labelStyle(kText, 16, 600)));
    if (goal.description) {
        auto *description = makeLabel(*goal.description, labelStyle(kMuted, 12));
        description->setWordWrap(true);
        layout->addWidget(description);
    }
    auto *progress = new QHBoxLayout;
    auto *amounts = new QVBoxLayout;
    amounts->setSpacing(1);
    amounts->addWidget(makeLabel(tr("Current Progress"), labelStyle(kMuted, 11)));
    amounts->addWidget(makeLabel(Common::formatMoney(goal.currentAmount) + QStringLiteral(" / ") +
                                     Common::formatMoney(goal.targetAmount),
                                 labelStyle(kText, 13, 600)));
    progress->addLayout(amounts, 1);
    progress->addWidget(
        makeLabel(QString::number(goal.progress) + QLatin1Char('%'), labelStyle(color, 18, 700)), 0,
        Qt::AlignBottom);
    layout->addLayout(progress);
    auto *bar = new ProgressLine(10);
    bar->setProgress(goal.progress, color);
    layout->addWidget(bar);
    if (goal.deadline.isValid()) {
        const DeadlineLine line = deadlineLine(goal, Common::Clock::now());
        layout->addWidget(
            makeLabel(line.text, labelStyle(line.passed ? QColor(Palette::kExpense) : kMuted, 12)));
    }
    connect(card, &MenuCard::menuRequested, this, [this, goal](const QPoint &at) { openGoalMenu(goal, at); });
    return card;
}

QWidget *SavingsTab::completedCard(const SavingsGoal &goal)
{
    auto *card = new MenuCard(goal.name);
    QVBoxLayout *layout = cardLayout(card);
    if (goal.category)
        layout->addWidget(pill(*goal.category, kGreen), 0, Qt::AlignLeft);
    auto *title = new QHBoxLayout;
    title->addWidget(makeLabel(goal.name, labelStyle(kText, 16, 600)), 1);
    auto *check = new QLabel;
    check->setPixmap(Common::Icons::pixmap(QStringLiteral("check"), kGreen, 18));
    check->setAccessibleName(tr("Completed"));
    title->addWidget(check);
    layout->addLayout(title);
    auto *bar = new ProgressLine(10);
    bar->setProgress(100, kGreen);
    layout->addWidget(bar);
    auto *foot = new QHBoxLayout;
    foot->addWidget(makeLabel(tr("COMPLETED"), labelStyle(kGreen, 11, 700)));
    foot->addStretch(1);
    foot->addWidget(
        makeLabel(tr("Target: ") + Common::formatMoney(goal.targetAmount), labelStyle(kMuted, 12)));
    layout->addLayout(foot);
    connect(card, &MenuCard::menuRequested, this, [this, goal](const QPoint &at) { openGoalMenu(goal, at); });
    return card;
}

void SavingsTab::openGoalMenu(const SavingsGoal &goal, const QPoint &globalPos)
{
    Common::PopupMenu *menu = headedMenu(goal.name, this);
    connect(menu->addAction(tr("Deposit")), &QAction::triggered, this,
            [this, goal] { m_dialogs.openDeposit(goal, false); });
    connect(menu->addAction(tr("Withdraw")), &QAction::triggered, this,
            [this, goal] { m_dialogs.openDeposit(goal, true); });
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this,
            [this, goal] { m_dialogs.openEditGoal(goal); });
    menu->addSeparator();
    const QString id = goal.id;
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this,
            [this, id] { m_controller.deleteSavingsGoal(id); });
    menu->openAt(globalPos);
}

} // namespace Finance

#include "finance/recurringtab.h"

#include "common/clock.h"
#include "common/dateformat.h"
#include "common/money.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "finance/financecontroller.h"
#include "finance/financedialogs.h"
#include "finance/financerules.h"
#include "finance/financewidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace Finance {

namespace {

const QColor kMuted(Common::Colors::kMuted);
const QColor kText(Common::Colors::kText);

QWidget *fact(const QString &caption, const QString &value)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(makeLabel(caption, labelStyle(kMuted, 11)));
    layout->addWidget(makeLabel(value, labelStyle(kText, 13, 500)));
    return box;
}

int columnsFor(int width)
{
    return width >= 1000 ? 3 : width >= 560 ? 2 : 1;
}

} // namespace

RecurringTab::RecurringTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_dialogs(dialogs), m_total(makeLabel(QString())),
      m_bills(new QVBoxLayout), m_managing(makeLabel(QString(), labelStyle(kMuted, 12))),
      m_filter(new SegmentedSwitch({tr("All"), tr("Monthly"), tr("Yearly")}, 0, tr("Frequency filter"))),
      m_cards(new QGridLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *top = new ResponsiveRow(620);
    auto *overview = new Panel(tr("Financial Overview"));
    overview->body()->addWidget(makeLabel(tr("Total Monthly Subscriptions"), labelStyle(kMuted, 13)));
    m_total->setStyleSheet(labelStyle(kText, 28, 700));
    overview->body()->addWidget(m_total);
    overview->body()->addStretch(1);
    top->addWidget(overview);
    auto *bills = new Panel(tr("Upcoming Bills"), tr("Next 7 days"));
    bills->body()->addLayout(m_bills);
    bills->body()->addStretch(1);
    top->addWidget(bills);
    layout->addWidget(top);

    auto *heading = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(tr("Active Subscriptions"), labelStyle(kText, 18, 600)));
    titles->addWidget(m_managing);
    heading->addLayout(titles, 1);
    heading->addWidget(m_filter);
    auto *add = iconButton(QStringLiteral("plus"), tr("Add"), QStringLiteral("primary"));
    heading->addWidget(add);
    layout->addLayout(heading);

    m_cards->setSpacing(12);
    layout->addLayout(m_cards);
    layout->addStretch(1);

    connect(add, &QPushButton::clicked, &m_dialogs, &FinanceDialogs::openNewRecurring);
    connect(m_filter, &SegmentedSwitch::currentChanged, this, &RecurringTab::rebuildCards);
}

void RecurringTab::refresh()
{
    const QList<RecurringEntry> &entries = m_controller.data().recurring;
    m_total->setText(Common::formatMoney(monthlySubscriptionTotal(entries)) + tr("/month"));
    clearLayout(m_bills);
    const QList<RecurringEntry> bills = upcomingBills(entries, Common::Clock::now());
    if (bills.isEmpty()) {
        auto *none = makeLabel(tr("No upcoming bills this week"), labelStyle(kMuted, 13));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(48);
        m_bills->addWidget(none);
    }
    for (const RecurringEntry &bill : bills) {
        auto *row = new QHBoxLayout;
        row->addWidget(makeLabel(bill.description, labelStyle(kText, 13)), 1);
        row->addWidget(makeLabel(Common::formatMoney(bill.amount), labelStyle(kText, 13, 600)));
        m_bills->addLayout(row);
    }
    qsizetype active = 0;
    for (const RecurringEntry &e : entries)
        active += e.active ? 1 : 0;
    m_managing->setText(tr("Managing ") + QString::number(active) + tr(" recurring services"));
    rebuildCards();
}

QStringList RecurringTab::upcomingBillTexts() const
{
    QStringList texts;
    for (const RecurringEntry &bill : upcomingBills(m_controller.data().recurring, Common::Clock::now()))
        texts << bill.description;
    return texts;
}

void RecurringTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (columnsFor(width()) != m_columns)
        rebuildCards();
}

void RecurringTab::rebuildCards()
{
    const FrequencyFilter filter = m_filter->current() == 1   ? FrequencyFilter::Monthly
                                   : m_filter->current() == 2 ? FrequencyFilter::Yearly
                                                              : FrequencyFilter::All;
    m_shown = filteredRecurring(m_controller.data().recurring, filter);
    clearLayout(m_cards);
    m_columns = columnsFor(width());
    if (m_shown.isEmpty()) {
        m_cards->addWidget(emptyState(QStringLiteral("repeat"), tr("No recurring entries"),
                                      tr("Add regular income and expenses (salary, rent, subscriptions).")),
                           0, 0);
        return;
    }
    for (int i = 0; i < m_shown.size(); ++i)
        m_cards->addWidget(entryCard(m_shown.at(i)), i / m_columns, i % m_columns);
    for (int c = 0; c < m_columns; ++c)
        m_cards->setColumnStretch(c, 1);
}

QWidget *RecurringTab::entryCard(const RecurringEntry &entry)
{
    auto *card = new MenuCard(entry.description);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto *top = new QHBoxLayout;
    const QString color = entry.categoryColor.value_or(QLatin1String(Palette::kNoCategory));
    top->addWidget(new IconTile(QStringLiteral("repeat"), QColor(color), withAlpha(color, 0x12), 36));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(makeLabel(entry.description, labelStyle(entry.active ? kText : kMuted, 14, 600)));
    QString line = entry.categoryName.value_or(tr("Uncategorized"));
    if (entry.provider)
        line += QStringLiteral(" · ") + *entry.provider;
    names->addWidget(makeLabel(line, labelStyle(kMuted, 12)));
    top->addLayout(names, 1);
    const QString amount = entry.type == EntryType::Income
                               ? QStringLiteral("+") + Common::formatMoney(entry.amount)
                               : Common::formatMoney(entry.amount);
    top->addWidget(
        makeLabel(amount,
                  labelStyle(entry.type == EntryType::Income ? QColor(Palette::kIncome) : kText, 15, 700)),
        0, Qt::AlignTop);
    layout->addLayout(top);
    auto *facts = new QHBoxLayout;
    facts->addWidget(fact(tr("Frequency"), frequencyLabel(entry.frequency)));
    facts->addWidget(fact(tr("Next Payment"), entry.nextDue.isValid()
                                                  ? Common::DateFormat::monthDayYear(entry.nextDue)
                                                  : QStringLiteral("—")));
    layout->addLayout(facts);
    if (!entry.active)
        card->setStyleSheet(QStringLiteral("#Card { border-style: dashed; }"));
    connect(card, &MenuCard::menuRequested, this,
            [this, entry](const QPoint &at) { openEntryMenu(entry, at); });
    return card;
}

void RecurringTab::openEntryMenu(const RecurringEntry &entry, const QPoint &globalPos)
{
    Common::PopupMenu *menu = headedMenu(entry.description, this);
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this,
            [this, entry] { m_dialogs.openEditRecurring(entry); });
    const QString id = entry.id;
    const bool active = entry.active;
    connect(menu->addAction(active ? tr("Deactivate") : tr("Activate")), &QAction::triggered, this,
            [this, id, active] { m_controller.setRecurringActive(id, !active); });
    menu->addSeparator();
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this,
            [this, id] { m_controller.deleteRecurring(id); });
    menu->openAt(globalPos);
}

} // namespace Finance

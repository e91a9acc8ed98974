#include "finance/transactionstab.h"

#include "common/icons.h"
#include "common/money.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "finance/financecontroller.h"
#include "finance/financedialogs.h"
#include "finance/financewidgets.h"
#include "finance/planningrules.h"
#include "finance/transactiontablemodel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace Finance {

TransactionsTab::TransactionsTab(FinanceController &controller, FinanceDialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_dialogs(dialogs),
      m_type(new SegmentedSwitch({tr("All"), tr("Income"), tr("Expenses")}, 0, tr("Transaction type"))),
      m_search(new QLineEdit), m_pages(new QStackedWidget), m_table(new QTableView),
      m_model(new TransactionTableModel(this)), m_goalBar(new ProgressLine(6)),
      m_count(makeLabel(QString(), labelStyle(QColor("#94a3b8"), 12))),
      m_more(new QPushButton(tr("Show more")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *cards = new ResponsiveRow(560);
    for (const QString &label : {tr("Total Balance"), tr("Monthly Expenses"), tr("Savings Goal")}) {
        auto *card = new StatCard(label);
        m_cards.append(card);
        cards->addWidget(card);
    }
    m_goalBar->setMaximumWidth(120);
    m_cards.at(2)->addExtra(m_goalBar);
    layout->addWidget(cards);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    toolbar->addWidget(m_type);
    m_search->setPlaceholderText(tr("Search transactions..."));
    m_search->setAccessibleName(tr("Search transactions"));
    m_search->setClearButtonEnabled(true);
    QAction *searchIcon =
        m_search->addAction(Common::Icons::icon(QStringLiteral("search"), QColor(Common::Colors::kMuted)),
                            QLineEdit::LeadingPosition);
    searchIcon->setText(tr("Search"));
    // The line edit's own clear button is named after its action.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(tr("Clear search"));
    toolbar->addWidget(m_search, 1);
    auto *categories = iconButton(QStringLiteral("tags"), tr("Categories"));
    categories->setToolTip(tr("Manage Categories"));
    categories->setAccessibleName(tr("Manage Categories"));
    toolbar->addWidget(categories);
    auto *create = iconButton(QStringLiteral("plus"), tr("New Entry"), QStringLiteral("primary"));
    toolbar->addWidget(create);
    layout->addLayout(toolbar);

    m_table->setModel(m_model);
    m_table->setItemDelegate(new TransactionDelegate(m_table));
    m_table->setAccessibleName(tr("Transactions"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(TransactionTableModel::DescriptionColumn,
                                                      QHeaderView::Stretch);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setColumnWidth(TransactionTableModel::DateColumn, 120);
    m_table->setColumnWidth(TransactionTableModel::CategoryColumn, 150);
    m_table->setColumnWidth(TransactionTableModel::AmountColumn, 120);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setStyleSheet(
        QStringLiteral("QTableView { background: #0f172a; border: 1px solid #1e293b; "
                       "border-radius: 12px; } QHeaderView::section { background: #0f172a; color: "
                       "#94a3b8; border: none; border-bottom: 1px solid #1e293b; padding: 8px; }"));
    connect(m_table, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_table->indexAt(pos);
        if (index.isValid())
            openRowMenu(index.row(), m_table->viewport()->mapToGlobal(pos));
    });
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { m_dialogs.openEditTransaction(m_model->at(index.row())); });

    auto *tablePage = new QWidget;
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_table, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(m_count);
    foot->addStretch(1);
    m_more->setProperty("variant", "ghost");
    m_more->setAccessibleName(m_more->text());
    foot->addWidget(m_more);
    tableLayout->addLayout(foot);
    m_pages->addWidget(tablePage);

    auto *firstEntry = new QPushButton(tr("Create first entry"));
    firstEntry->setProperty("variant", "primary");
    firstEntry->setAccessibleName(firstEntry->text());
    m_pages->addWidget(
        emptyState(QStringLiteral("receipt"), tr("No transactions found"), QString(), firstEntry));
    layout->addWidget(m_pages, 1);

    connect(m_type, &SegmentedSwitch::currentChanged, this, &TransactionsTab::applyFilter);
    connect(m_search, &QLineEdit::textChanged, this, &TransactionsTab::applyFilter);
    connect(create, &QPushButton::clicked, &m_dialogs, &FinanceDialogs::openNewTransaction);
    connect(firstEntry, &QPushButton::clicked, &m_dialogs, &FinanceDialogs::openNewTransaction);
    connect(categories, &QPushButton::clicked, &m_dialogs, &FinanceDialogs::openCategories);
    connect(m_more, &QPushButton::clicked, this, [this] { m_controller.loadMoreTransactions(); });
}

TypeFilter TransactionsTab::typeFilter() const
{
    return m_type->current() == 1   ? TypeFilter::Income
           : m_type->current() == 2 ? TypeFilter::Expense
                                    : TypeFilter::All;
}

bool TransactionsTab::showsEmptyState() const
{
    return m_pages->currentIndex() == 1;
}

void TransactionsTab::refresh()
{
    const MonthStats &stats = m_controller.data().stats;
    const double balance = stats.income - stats.expenses;
    m_cards.at(0)->setValue(Common::formatMoney(balance));
    if (balance >= 0)
        m_cards.at(0)->setLine(QStringLiteral("+") + Common::formatMoney(stats.income) + tr(" income"),
                               QColor(QLatin1String(Palette::kIncome)));
    else
        m_cards.at(0)->setLine(tr("Deficit"), QColor(QLatin1String(Palette::kExpense)));
    m_cards.at(1)->setValue(Common::formatMoney(stats.expenses));
    // The most recently created goal that is still active.
    const QList<SavingsGoal> active = goalsWithStatus(m_controller.data().goals, GoalStatus::Active);
    m_cards.at(2)->setValue(active.isEmpty() ? QStringLiteral("—")
                                             : Common::formatMoney(active.first().targetAmount));
    m_goalBar->setVisible(!active.isEmpty());
    if (!active.isEmpty())
        m_goalBar->setProgress(active.first().progress, QColor(QStringLiteral("#2563eb")));
    applyFilter();
}

void TransactionsTab::applyFilter()
{
    const QList<FinanceTransaction> shown =
        shownTransactions(m_controller.data().transactions, typeFilter(), m_search->text());
    m_model->setTransactions(shown);
    m_count->setText(QString::number(shown.size()) + tr(" transactions"));
    qsizetype expenseEntries = 0;
    for (const FinanceTransaction &t : shown)
        expenseEntries += t.type == EntryType::Expense ? 1 : 0;
    m_cards.at(1)->setLine(QString::number(expenseEntries) + tr(" transactions"));
    m_more->setVisible(m_controller.hasMoreTransactions());
    m_pages->setCurrentIndex(shown.isEmpty() && !m_controller.hasMoreTransactions() ? 1 : 0);
}

void TransactionsTab::openRowMenu(int row, const QPoint &globalPos)
{
    const FinanceTransaction transaction = m_model->at(row);
    Common::PopupMenu *menu = headedMenu(transaction.description, this);
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this,
            [this, transaction] { m_dialogs.openEditTransaction(transaction); });
    const QString id = transaction.id;
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this,
            [this, id] { m_controller.deleteTransaction(id); });
    menu->openAt(globalPos);
}

} // namespace Finance

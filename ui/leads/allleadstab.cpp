#include "leads/allleadstab.h"

#include "common/clock.h"
#include "common/icons.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "leads/leaddelegate.h"
#include "leads/leadscontroller.h"
#include "leads/leadtablemodel.h"
#include "leads/vocabulary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace Leads {

namespace {

// "All ..." and then the vocabulary's labels; the item data is the value.
QComboBox *choiceList(const QString &all, const QList<Choice> &choices, const QString &accessibleName)
{
    auto *box = new QComboBox;
    box->setAccessibleName(accessibleName);
    box->addItem(all, QString());
    for (const Choice &choice : choices)
        box->addItem(choice.label, choice.value);
    return box;
}

void select(QComboBox *box, const QVariant &value)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

const QString kArchivedChoice = QStringLiteral("\x01archived");

} // namespace

AllLeadsTab::AllLeadsTab(LeadsController &controller, LeadFilter &filter, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_filter(filter), m_search(new QLineEdit),
      m_platform(choiceList(tr("All Platforms"), platforms(), tr("Platform filter"))),
      m_status(choiceList(tr("All Statuses"), statuses(), tr("Status filter"))),
      m_priority(choiceList(tr("All Priorities"), priorities(), tr("Priority filter"))),
      m_pages(new QStackedWidget), m_table(new QTableView), m_model(new LeadTableModel(this))
{
    // Archived leads would otherwise be out of reach for good.
    m_status->addItem(tr("Archived"), kArchivedChoice);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *toolbar = new QHBoxLayout;
    m_search->setPlaceholderText(tr("Search leads..."));
    m_search->setAccessibleName(tr("Search leads"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(
        Common::Icons::icon(QStringLiteral("search"), QColor(QLatin1String(Common::Colors::kMuted))),
        QLineEdit::LeadingPosition);
    toolbar->addWidget(m_search, 1);
    auto *filterMark = new QLabel;
    filterMark->setPixmap(
        Common::Icons::pixmap(QStringLiteral("filter"), QColor(QLatin1String(Common::Colors::kMuted)), 16));
    filterMark->setAccessibleName(tr("Filters"));
    toolbar->addWidget(filterMark);
    toolbar->addWidget(m_platform);
    toolbar->addWidget(m_status);
    toolbar->addWidget(m_priority);
    auto *add = new QPushButton(Common::Icons::icon(QStringLiteral("plus"), Qt::white), tr("Add Lead"));
    add->setProperty("variant", "primary");
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, &AllLeadsTab::addLead);
    toolbar->addWidget(add);
    layout->addLayout(toolbar);

    m_table->setModel(m_model);
    m_table->setItemDelegate(new LeadDelegate(*m_model, m_table));
    m_table->setAccessibleName(tr("Leads"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(48);
    // Name and pain points take the spare width; the short columns keep theirs.
    QHeaderView *head = m_table->horizontalHeader();
    head->setSectionResizeMode(QHeaderView::Fixed);
    head->setSectionResizeMode(LeadTableModel::Name, QHeaderView::Stretch);
    head->setSectionResizeMode(LeadTableModel::PainPoints, QHeaderView::Stretch);
    const QList<QPair<int, int>> widths{{LeadTableModel::Platform, 130},
                                        {LeadTableModel::Status, 110},
                                        {LeadTableModel::Priority, 100},
                                        {LeadTableModel::Created, 90},
                                        {LeadTableModel::More, 48}};
    for (const auto &[column, width] : widths)
        head->resizeSection(column, width);
    fitColumns();
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == LeadTableModel::More)
            showRowMenu(index.row(), QCursor::pos());
        else if (const Lead *lead = m_model->leadAt(index.row()))
            Q_EMIT openLead(lead->id);
    });
    // Enter opens the lead; the menu key opens its menu.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (const Lead *lead = m_model->leadAt(index.row()))
            Q_EMIT openLead(lead->id);
    });
    connect(m_table, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_table->indexAt(pos);
        if (index.isValid())
            showRowMenu(index.row(), m_table->viewport()->mapToGlobal(pos));
        else if (m_table->currentIndex().isValid())
            showRowMenu(
                m_table->currentIndex().row(),
                m_table->viewport()->mapToGlobal(m_table->visualRect(m_table->currentIndex()).center()));
    });
    m_pages->addWidget(m_table);

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyTitle = new QLabel(tr("No leads found"));
    emptyTitle->setProperty("role", "heading");
    emptyLayout->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(tr("Add your first lead to get started"));
    emptyText->setProperty("role", "muted");
    emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    auto *emptyAdd = new QPushButton(Common::Icons::icon(QStringLiteral("plus"), Qt::white), tr("Add Lead"));
    emptyAdd->setProperty("variant", "primary");
    emptyAdd->setAccessibleName(tr("Add Lead"));
    connect(emptyAdd, &QPushButton::clicked, this, &AllLeadsTab::addLead);
    emptyLayout->addWidget(emptyAdd, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_pages->addWidget(empty);
    layout->addWidget(m_pages, 1);

    // The filter lives in the view: show what it holds.
    m_search->setText(m_filter.search);
    select(m_platform, m_filter.platform);
    select(m_status, m_filter.archived ? kArchivedChoice : m_filter.status);
    select(m_priority, m_filter.priority);
    connect(m_search, &QLineEdit::textChanged, this, &AllLeadsTab::readFilter);
    for (QComboBox *box : {m_platform, m_status, m_priority})
        connect(box, &QComboBox::currentIndexChanged, this, &AllLeadsTab::readFilter);
    refresh();
}

void AllLeadsTab::readFilter()
{
    m_filter.search = m_search->text();
    m_filter.platform = m_platform->currentData().toString();
    const QString status = m_status->currentData().toString();
    m_filter.archived = status == kArchivedChoice;
    m_filter.status = m_filter.archived ? QString() : status;
    m_filter.priority = m_priority->currentData().toString();
    refresh();
}

void AllLeadsTab::refresh()
{
    const QList<Lead> &source = m_filter.archived ? m_controller.archivedLeads() : m_controller.leads();
    m_model->setLeads(shownLeads(source, m_filter), Common::Clock::now());
    m_pages->setCurrentIndex(m_model->rowCount() > 0 ? 0 : 1);
}

void AllLeadsTab::showRowMenu(int row, const QPoint &globalPos)
{
    const Lead *found = m_model->leadAt(row);
    if (!found)
        return;
    const Lead lead = *found;
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Actions for %1").arg(lead.name));
    connect(menu->addAction(tr("Edit Lead")), &QAction::triggered, this,
            [this, lead] { Q_EMIT openLead(lead.id); });
    if (lead.archived)
        connect(menu->addAction(tr("Restore")), &QAction::triggered, this,
                [this, lead] { m_controller.restore(lead.id); });
    else
        connect(menu->addAction(tr("Archive")), &QAction::triggered, this,
                [this, lead] { m_controller.archive(lead.id); });
    menu->addSeparator();
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this,
            [this, lead] { m_controller.remove(lead.id); });
    menu->openAt(globalPos);
}

void AllLeadsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void AllLeadsTab::fitColumns()
{
    // The fixed columns take 478 px; the name needs about 160 and the pain
    // points as much again. Narrower, the pain points and the creation date
    // (both shown in the lead's form) step aside so the name keeps its room.
    constexpr int kRoomForEveryColumnPx = 800;
    const bool narrow = width() < kRoomForEveryColumnPx;
    m_table->setColumnHidden(LeadTableModel::PainPoints, narrow);
    m_table->setColumnHidden(LeadTableModel::Created, narrow);
}

} // namespace Leads

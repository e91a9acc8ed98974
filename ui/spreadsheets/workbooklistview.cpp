#include "spreadsheets/workbooklistview.h"

#include "common/clock.h"
#include "common/flowlayout.h"
#include "common/pageheader.h"
#include "spreadsheets/workbookentry.h"
#include "spreadsheets/workbookgroups.h"
#include "spreadsheets/workbookscontroller.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Spreadsheets {

WorkbookListView::WorkbookListView(WorkbooksController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(12);
    auto *header =
        new Common::PageHeader(QStringLiteral("Recent Documents"),
                               QStringLiteral("Manage and organize your active spreadsheets"), this);
    m_listMode = new QToolButton(this);
    m_listMode->setText(QStringLiteral("☰"));
    m_listMode->setToolTip(QStringLiteral("List view"));
    m_listMode->setAccessibleName(QStringLiteral("List view"));
    m_gridModeButton = new QToolButton(this);
    m_gridModeButton->setText(QStringLiteral("▦"));
    m_gridModeButton->setToolTip(QStringLiteral("Grid view"));
    m_gridModeButton->setAccessibleName(QStringLiteral("Grid view"));
    for (QToolButton *button : {m_listMode, m_gridModeButton})
        button->setCheckable(true);
    m_listMode->setChecked(true);
    auto *create = new QPushButton(QStringLiteral("New Spreadsheet"), this);
    create->setProperty("role", "primary");
    header->addControl(m_listMode);
    header->addControl(m_gridModeButton);
    header->addControl(create);
    layout->addWidget(header);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search spreadsheets..."));
    m_search->setAccessibleName(QStringLiteral("Search spreadsheets"));
    m_search->setClearButtonEnabled(true);
    // The line edit's own clear button is named after its action.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Clear search"));
    layout->addWidget(m_search);

    m_states = new QStackedWidget(this);
    m_loading = Common::loadingPage(QStringLiteral("Loading spreadsheets..."));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_states->addWidget(m_loading);
    m_states->addWidget(m_scroll);
    layout->addWidget(m_states, 1);

    connect(create, &QPushButton::clicked, &m_controller, [this] { m_controller.create(); });
    connect(m_listMode, &QToolButton::clicked, this, [this] { setGridMode(false); });
    connect(m_gridModeButton, &QToolButton::clicked, this, [this] { setGridMode(true); });
    connect(m_search, &QLineEdit::textChanged, &m_controller, &WorkbooksController::setSearch);
    connect(&m_controller, &WorkbooksController::changed, this, &WorkbookListView::rebuild);
    rebuild();
}

void WorkbookListView::setGridMode(bool grid)
{
    m_gridMode = grid;
    m_listMode->setChecked(!grid);
    m_gridModeButton->setChecked(grid);
    rebuild();
}

QWidget *WorkbookListView::emptyState()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    const bool searching = !m_controller.search().isEmpty();
    auto *label = new QLabel(searching ? QStringLiteral("No spreadsheets found")
                                       : QStringLiteral("No spreadsheets yet"));
    label->setProperty("role", "muted");
    layout->addWidget(label, 0, Qt::AlignHCenter);
    if (!searching) {
        auto *first = new QPushButton(QStringLiteral("Create your first spreadsheet"));
        connect(first, &QPushButton::clicked, &m_controller, [this] { m_controller.create(); });
        layout->addWidget(first, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return page;
}

void WorkbookListView::rebuild()
{
    const bool firstLoad = m_controller.isLoading() && m_controller.workbooks().isEmpty();
    m_states->setCurrentWidget(firstLoad ? m_loading : static_cast<QWidget *>(m_scroll));
    if (firstLoad)
        return;
    const QDateTime now = Common::Clock::now();
    const QList<WorkbookGroup> groups = groupWorkbooks(m_controller.workbooks(), m_controller.search(), now);
    if (groups.isEmpty()) {
        m_scroll->setWidget(emptyState());
        return;
    }
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(6);
    for (const WorkbookGroup &group : groups) {
        auto *heading = new QLabel(group.title, content);
        heading->setProperty("role", "muted");
        layout->addWidget(heading);
        QWidget *holder = content;
        QLayout *entries = layout;
        if (m_gridMode) {
            holder = new QWidget(content);
            entries = new Common::FlowLayout(holder, 12);
            layout->addWidget(holder);
        }
        for (const Spreadsheet &workbook : group.workbooks) {
            auto *entry = new WorkbookEntry(workbook, m_gridMode, now, holder);
            const QString id = workbook.id;
            connect(entry, &WorkbookEntry::openRequested, &m_controller,
                    [this, workbook] { Q_EMIT m_controller.openRequested(workbook); });
            connect(entry, &WorkbookEntry::renameRequested, &m_controller,
                    [this, id](const QString &name) { m_controller.rename(id, name); });
            connect(entry, &WorkbookEntry::pinRequested, &m_controller,
                    [this, id] { m_controller.togglePin(id); });
            connect(entry, &WorkbookEntry::deleteRequested, &m_controller,
                    [this, id] { m_controller.remove(id); });
            entries->addWidget(entry);
        }
    }
    layout->addStretch(1);
    m_scroll->setWidget(content);
}

} // namespace Spreadsheets

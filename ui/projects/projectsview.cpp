#include "projects/projectsview.h"

#include "common/guard.h"
#include "common/navigator.h"
#include "common/popupmenu.h"
#include "common/spinner.h"
#include "projects/projectfilter.h"
#include "projects/projectlistmodel.h"
#include "projects/projectlistview.h"
#include "projects/projectscontroller.h"
#include "projects/projectstore.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Projects {

namespace {

QWidget *loadingPage(const QString &text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *spinner = new Common::Spinner(32, QColor(QStringLiteral("#3b82f6")));
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *label = new QLabel(text);
    label->setProperty("role", "muted");
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QLabel *colourTile(const QString &color, int sizePx)
{
    auto *tile = new QLabel;
    tile->setFixedSize(sizePx, sizePx);
    QColor tint(color);
    tint.setAlpha(0x20);
    tile->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(%1, %2, %3, %4); border-radius: 8px; "
                                       "color: %5; }")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alpha())
                            .arg(color));
    tile->setAlignment(Qt::AlignCenter);
    tile->setText(QStringLiteral("▰"));
    return tile;
}

} // namespace

ProjectsView::ProjectsView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_controller(new ProjectsController(context, this)),
      m_pages(new QStackedWidget), m_listButton(new QToolButton), m_gridButton(new QToolButton),
      m_search(new QLineEdit), m_model(new ProjectListModel(this)), m_list(new ProjectListView(m_model)),
      m_empty(new QWidget), m_emptyText(new QLabel),
      m_emptyCreate(new QPushButton(tr("Create your first project"))), m_archivedHeading(new QLabel),
      m_archivedBox(new QWidget), m_archivedRows(new QVBoxLayout(m_archivedBox))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->addWidget(loadingPage(tr("Loading projects...")));

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 0);
    layout->setSpacing(16);
    layout->addWidget(buildHeader());

    m_search->setPlaceholderText(tr("Search projects..."));
    m_search->setAccessibleName(tr("Search projects"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &ProjectsView::applyFilter);
    // Escape empties the search (and shows every project again).
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *scrolled = new QWidget;
    auto *list = new QVBoxLayout(scrolled);
    list->setContentsMargins(0, 0, 0, 24);
    list->setSpacing(16);
    list->addWidget(m_list);

    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 48, 0, 48);
    m_emptyText->setProperty("role", "muted");
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyText);
    m_emptyCreate->setProperty("variant", "primary");
    m_emptyCreate->setAccessibleName(m_emptyCreate->text());
    connect(m_emptyCreate, &QPushButton::clicked, this, &ProjectsView::openNewProjectDialog);
    emptyLayout->addWidget(m_emptyCreate, 0, Qt::AlignHCenter);
    list->addWidget(m_empty);

    m_archivedHeading->setStyleSheet(
        QStringLiteral("QLabel { color: #94a3b8; font-size: 14px; font-weight: 600; }"));
    list->addWidget(m_archivedHeading);
    m_archivedRows->setContentsMargins(0, 0, 0, 0);
    m_archivedRows->setSpacing(8);
    list->addWidget(m_archivedBox);
    list->addStretch(1);
    scroll->setWidget(scrolled);
    layout->addWidget(scroll, 1);
    m_pages->addWidget(content);

    connect(m_list, &ProjectListView::openRequested, this,
            [this](int row) { openProject(m_model->at(row).id); });
    connect(m_list, &ProjectListView::menuRequested, this, &ProjectsView::showMenu);
    connect(m_list, &ProjectListView::reorderRequested, this,
            [this](int from, int to) { reorder(from, to); });

    m_archivedHeading->hide();
    m_archivedBox->hide();
    m_empty->hide();
    connect(m_controller, &ProjectsController::listChanged, this, &ProjectsView::showList);
    m_controller->reload();
}

QWidget *ProjectsView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(tr("Projects"));
    title->setProperty("role", "title");
    titles->addWidget(title);
    auto *subtitle = new QLabel(tr("Manage your projects and organize your work"));
    subtitle->setProperty("role", "muted");
    subtitle->setWordWrap(true); // narrow windows: wrap, never cut
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    auto *modes = new QButtonGroup(header);
    const auto setUpMode = [modes](QToolButton *button, const QString &glyph, const QString &name) {
        button->setText(glyph);
        button->setToolTip(name);
        button->setAccessibleName(name);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet(
            QStringLiteral("QToolButton { font-size: 16px; padding: 6px 10px; }"
                           "QToolButton:checked { background-color: #1e293b; color: #60a5fa; }"));
        modes->addButton(button);
    };
    setUpMode(m_listButton, QStringLiteral("☰"), tr("List view"));
    setUpMode(m_gridButton, QStringLiteral("▦"), tr("Grid view"));
    m_listButton->setChecked(true);
    connect(m_listButton, &QToolButton::clicked, this, [this] { setGrid(false); });
    connect(m_gridButton, &QToolButton::clicked, this, [this] { setGrid(true); });
    row->addWidget(m_listButton);
    row->addWidget(m_gridButton);

    auto *create = new QPushButton(tr(" New Project").prepend(QStringLiteral("+")));
    create->setProperty("variant", "primary");
    create->setAccessibleName(tr("New Project"));
    connect(create, &QPushButton::clicked, this, &ProjectsView::openNewProjectDialog);
    row->addSpacing(8);
    row->addWidget(create);
    return header;
}

bool ProjectsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
        m_search->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ProjectsView::isLoading() const
{
    return m_controller->isLoading();
}

const QList<Project> &ProjectsView::allProjects() const
{
    return m_controller->projects();
}

void ProjectsView::setGrid(bool grid)
{
    m_list->setGrid(grid);
    (grid ? m_gridButton : m_listButton)->setChecked(true);
}

void ProjectsView::applyFilter()
{
    const QList<Project> shown = shownProjects(m_controller->projects(), m_search->text());
    m_model->setProjects(shown);
    m_list->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
    const bool searching = !m_search->text().isEmpty();
    m_emptyText->setText(searching ? tr("No projects found") : tr("No projects yet"));
    m_emptyCreate->setVisible(!searching);
}

void ProjectsView::rebuildArchived(const QList<Project> &archived)
{
    while (QLayoutItem *item = m_archivedRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_archivedHeading->setVisible(!archived.isEmpty());
    m_archivedBox->setVisible(!archived.isEmpty());
    m_archivedHeading->setText(tr("Archived (") + QString::number(archived.size()) + QLatin1Char(')'));
    for (const Project &project : archived) {
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("Card"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(colourTile(project.color, 28));
        auto *name = new QLabel(project.name);
        name->setTextFormat(Qt::PlainText); // stored text, never markup
        name->setStyleSheet(QStringLiteral("QLabel { color: #94a3b8; }"));
        layout->addWidget(name, 1);
        auto *restore = new QPushButton(tr("Restore"));
        restore->setProperty("variant", "ghost");
        restore->setAccessibleName(tr("Restore %1").arg(project.name));
        const QString id = project.id;
        connect(restore, &QPushButton::clicked, this, [this, id] { m_controller->setArchived(id, false); });
        layout->addWidget(restore);
        m_archivedRows->addWidget(row);
    }
}

void ProjectsView::showMenu(int row, const QPoint &globalPos)
{
    const Project project = m_model->at(row);
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Project actions"));
    connect(menu->addAction(tr(" Edit")), &QAction::triggered, this,
            [this, project] { openEditDialog(project); });
    connect(menu->addAction(tr(" Archive")), &QAction::triggered, this,
            [this, project] { m_controller->setArchived(project.id, !project.archived); });
    connect(menu->addDangerAction(tr(" Delete")), &QAction::triggered, this,
            [this, project] { m_controller->remove(project); });
    menu->openAt(globalPos);
}

void ProjectsView::openProject(const QString &id)
{
    m_context.navigator.navigate(QStringLiteral("/projects/") + id);
}

void ProjectsView::openNewProjectDialog()
{
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog =
        new ProjectDialog(ProjectDialog::Mode::Create,
                          ProjectForm{QString(), QString(), QString::fromLatin1(kDefaultProjectColor)}, this);
    connect(m_dialog, &ProjectDialog::submitted, this,
            [this, dialog = m_dialog](const ProjectForm &form) { save(dialog, QString(), form); });
    m_dialog->open(m_dialog->nameField());
}

void ProjectsView::openEditDialog(const Project &project)
{
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog = new ProjectDialog(ProjectDialog::Mode::Edit,
                                 ProjectForm{project.name, project.description, project.color}, this);
    const QString id = project.id;
    connect(m_dialog, &ProjectDialog::submitted, this,
            [this, id, dialog = m_dialog](const ProjectForm &form) { save(dialog, id, form); });
    m_dialog->open(m_dialog->nameField());
}

void ProjectsView::showList()
{
    m_pages->setCurrentIndex(1);
    applyFilter();
    rebuildArchived(archivedProjects(m_controller->projects()));
    Q_EMIT reloaded();
}

QCoro::Task<void> ProjectsView::save(QPointer<ProjectDialog> dialog, QString editedId, ProjectForm form)
{
    const Common::ViewGuard<ProjectsView> guard(this);
    const bool saved = co_await m_controller->save(editedId, form);
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

void ProjectsView::reorder(int from, int to)
{
    const QList<Project> reordered = reorderShown(m_model->projects(), from, to);
    m_model->setProjects(reordered);
    m_controller->reorder(reordered);
}

} // namespace Projects

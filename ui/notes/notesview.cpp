#include "notes/notesview.h"

#include "common/icons.h"
#include "common/openurl.h"
#include "common/popupmenu.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "notes/editortoolbar.h"
#include "notes/noteeditor.h"
#include "notes/notelistview.h"
#include "notes/notescontroller.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Notes {

namespace {

constexpr int kListPaneWidthPx = 300;

QWidget *centredMessage(const QList<QWidget *> &widgets)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QLabel *mutedLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setProperty("role", "muted");
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

NotesView::NotesView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_controller(new NotesController(context.db, context.userId, &context.toasts, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildListPane());
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("QFrame { color: #1e293b; }"));
    layout->addWidget(divider);
    layout->addWidget(buildEditorPane(), 1);

    connect(m_controller, &NotesController::loadingChanged, this, &NotesView::refreshList);
    connect(m_controller, &NotesController::listChanged, this, &NotesView::refreshList);
    connect(m_controller, &NotesController::projectsChanged, this, &NotesView::refreshProjects);
    connect(m_controller, &NotesController::creatingChanged, this, &NotesView::refreshCreating);
    connect(m_controller, &NotesController::selectionChanged, this, &NotesView::showSelection);
    connect(m_controller, &NotesController::statusChanged, this, &NotesView::refreshStatus);
    refreshList();
    showSelection();
    m_controller->load();
}

NotesView::~NotesView()
{
    // The controller's autosave writes a pending change one last time.
    delete m_controller;
}

QWidget *NotesView::buildListPane()
{
    auto *pane = new QWidget;
    pane->setFixedWidth(kListPaneWidthPx);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 16, 12, 0);
    layout->setSpacing(10);

    m_newNote = new QPushButton(QStringLiteral("+") + tr(" New Note"));
    m_newNote->setProperty("variant", "primary");
    m_newNote->setAccessibleName(tr("New Note"));
    m_newSpinner = new Common::Spinner(14, Qt::white, m_newNote);
    m_newSpinner->move(12, 9);
    m_newSpinner->hide();
    connect(m_newNote, &QPushButton::clicked, this, [this] { m_controller->createNote(); });
    layout->addWidget(m_newNote);

    m_search = new QLineEdit;
    m_search->setPlaceholderText(tr("Search notes..."));
    m_search->setAccessibleName(tr("Search notes"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, m_controller, &NotesController::setSearch);
    layout->addWidget(m_search);

    m_filter = new QComboBox;
    m_filter->setAccessibleName(tr("Project filter"));
    refreshProjects();
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        const QString value = m_filter->itemData(index).toString();
        if (value == u"all")
            m_controller->setFilter(NoteFilter::all());
        else if (value == u"none")
            m_controller->setFilter(NoteFilter::withoutProject());
        else
            m_controller->setFilter(NoteFilter::project(value));
    });
    layout->addWidget(m_filter);

    m_listPages = new QStackedWidget;
    auto *spinner = new Common::Spinner(28, QColor(QString::fromLatin1(Common::Colors::kAccent)));
    m_listPages->addWidget(centredMessage({spinner, mutedLabel(tr("Loading notes..."))}));
    m_list = new NoteListView;
    m_list->setModel(m_controller->model());
    connect(m_list, &NoteListView::noteActivated, m_controller, &NotesController::select);
    connect(m_list, &NoteListView::menuRequested, this, &NotesView::showMenu);
    m_listPages->addWidget(m_list);
    auto *createFirst = new QPushButton(tr("Create your first note"));
    createFirst->setAccessibleName(createFirst->text());
    connect(createFirst, &QPushButton::clicked, this, [this] { m_controller->createNote(); });
    m_listPages->addWidget(centredMessage({mutedLabel(tr("No notes yet")), createFirst}));
    layout->addWidget(m_listPages, 1);
    return pane;
}

QWidget *NotesView::buildEditorPane()
{
    m_editorPages = new QStackedWidget;
    auto *title = new QLabel(tr("Select a note"));
    title->setProperty("role", "heading");
    title->setAlignment(Qt::AlignCenter);
    m_editorPages->addWidget(
        centredMessage({title, mutedLabel(tr("Choose a note from the list or create a new one"))}));

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    m_title = new QLineEdit;
    m_title->setPlaceholderText(tr("Title"));
    m_title->setAccessibleName(tr("Title"));
    m_title->setStyleSheet(QStringLiteral("QLineEdit { font-size: 22px; font-weight: 700; border: none; "
                                          "background: transparent; padding: 4px 0; }"));
    m_title->installEventFilter(this);
    connect(m_title, &QLineEdit::textEdited, m_controller, &NotesController::editTitle);
    top->addWidget(m_title, 1);
    m_statusSpinner = new Common::Spinner(12, QColor(QString::fromLatin1(Common::Colors::kMuted)));
    m_statusSpinner->hide();
    top->addWidget(m_statusSpinner);
    m_status = new QLabel;
    m_status->setProperty("role", "muted");
    m_status->setAccessibleName(tr("Save status"));
    top->addWidget(m_status);
    m_delete = new QToolButton;
    m_delete->setIcon(Common::Icons::icon(QStringLiteral("trash"),
                                          QColor(QString::fromLatin1(Common::Colors::kMuted)),
                                          QColor(QString::fromLatin1(Common::Colors::kDanger))));
    m_delete->setToolTip(tr("Delete note"));
    m_delete->setAccessibleName(tr("Delete note"));
    m_delete->setAutoRaise(true);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (const Note *note = m_controller->selected())
            m_controller->deleteNote(note->id);
    });
    top->addWidget(m_delete);
    layout->addLayout(top);

    m_editor = new NoteEditor;
    m_toolbar = new EditorToolbar(m_editor);
    layout->addWidget(m_toolbar);
    m_editor->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_editor, 1);
    connect(m_editor, &QTextEdit::textChanged, this, &NotesView::typed);
    m_controller->setContentReader([this] { return m_editor->html(); });
    connect(m_editor, &NoteEditor::focusLost, m_controller->autosave(), &NoteAutosave::flush);
    connect(m_editor, &NoteEditor::linkActivated, this, &NotesView::openLink);
    m_editorPages->addWidget(page);
    return m_editorPages;
}

bool NotesView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::FocusOut)
        m_controller->autosave()->flush();
    return QWidget::eventFilter(watched, event);
}

void NotesView::refreshProjects()
{
    const QString current = m_filter->currentData().toString();
    m_filter->clear();
    m_filter->addItem(tr("All Notes"), QStringLiteral("all"));
    m_filter->addItem(tr("Without Project"), QStringLiteral("none"));
    for (const auto &[id, tag] : m_controller->projects())
        m_filter->addItem(tag.name, id);
    const int index = m_filter->findData(current);
    m_filter->setCurrentIndex(index < 0 ? 0 : index);
}

void NotesView::refreshList()
{
    if (m_controller->isLoading()) {
        m_listPages->setCurrentIndex(0);
        return;
    }
    m_listPages->setCurrentIndex(m_controller->shownCount() == 0 ? 2 : 1);
    if (const Note *note = m_controller->selected())
        m_list->showSelected(note->id);
    if (m_firstLoad) {
        m_firstLoad = false;
        Q_EMIT loaded();
    }
}

void NotesView::refreshCreating(bool creating)
{
    m_newNote->setEnabled(!creating);
    m_newNote->setText(creating ? tr(" New Note") : QStringLiteral("+") + tr(" New Note"));
    m_newSpinner->setVisible(creating);
}

void NotesView::refreshStatus()
{
    m_status->setText(m_controller->statusText());
    m_statusSpinner->setVisible(m_controller->autosave()->status() == SaveStatus::Saving);
}

void NotesView::showSelection()
{
    const Note *note = m_controller->selected();
    m_editorPages->setCurrentIndex(note ? 1 : 0);
    m_loadingEditor = true;
    if (note) {
        m_title->setText(note->title);
        m_editor->loadHtml(note->content.value_or(QString()));
        m_list->showSelected(note->id);
    } else {
        m_title->clear();
        m_editor->loadHtml(QString());
        m_list->showSelected(QString());
    }
    m_loadingEditor = false;
    refreshStatus();
}

void NotesView::typed()
{
    if (m_loadingEditor || !m_controller->selected())
        return;
    m_controller->touchContent();
}

void NotesView::showMenu(const QString &noteId, const QPoint &globalPos)
{
    const Note *note = m_controller->find(noteId);
    if (!note)
        return;
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Note actions"));
    connect(menu->addAction(note->pinned ? tr(" Unpin") : tr(" Pin")), &QAction::triggered, this,
            [this, noteId] { m_controller->togglePin(noteId); });
    connect(menu->addDangerAction(tr(" Delete")), &QAction::triggered, this,
            [this, noteId] { m_controller->deleteNote(noteId); });
    menu->openAt(globalPos);
}

void NotesView::openLink(const QString &href)
{
    Common::openExternally(m_context.bridge, href);
}

} // namespace Notes

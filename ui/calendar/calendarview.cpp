#include "calendar/calendarview.h"

#include "calendar/calendardialog.h"
#include "calendar/calendargrid.h"
#include "calendar/calendarpanel.h"
#include "calendar/eventdialog.h"
#include "calendar/eventpopup.h"
#include "calendar/hourgrid.h"
#include "calendar/monthgrid.h"
#include "common/guard.h"
#include "common/icons.h"
#include "common/navigator.h"
#include "common/popupmenu.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "projects/records.h"
#include "projects/taskdetailcontroller.h"
#include "projects/taskdetaildialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Calendars {

namespace {

constexpr int kPanelWidth = 240;   // px
constexpr int kWideToolbar = 860;  // px of page width for a one-row toolbar
constexpr int kPanelMinPage = 760; // px of page width below which the panel folds away
constexpr int kWheelPauseMs = 350; // month changes by wheel at most this often

QWidget *loadingPage(const QString &text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new Common::Spinner(32, QColor(Common::Colors::kAccent)), 0, Qt::AlignHCenter);
    auto *label = new QLabel(text);
    label->setProperty("role", "muted");
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QToolButton *iconButton(const QString &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(icon, QColor(Common::Colors::kMuted), QColor(Common::Colors::kText)));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A bold, inert first line naming what a menu is about.
void addHeading(QMenu *menu, const QString &text)
{
    QAction *heading = menu->addAction(text);
    heading->setEnabled(false);
    QFont bold = menu->font();
    bold.setBold(true);
    heading->setFont(bold);
    menu->addSeparator();
}

QString periodName(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Month:
        return QStringLiteral("month");
    case ViewMode::Week:
        return QStringLiteral("week");
    case ViewMode::Day:
        return QStringLiteral("day");
    }
    return QString();
}

// The task behind a task entry, as its board's detail dialog takes it.
Projects::Task taskOf(const CalendarEvent &entry)
{
    Projects::Task task;
    task.id = entry.todoId.value_or(QString());
    task.projectId = entry.projectId.value_or(QString());
    task.userId = entry.userId;
    task.title = entry.taskTitle();
    task.description = entry.description.value_or(QString());
    if (entry.task) {
        task.columnId = entry.task->columnId;
        task.priority = entry.task->priority;
        task.dueDate = entry.task->dueDate;
        task.completedAt = entry.task->completedAt;
        task.sortOrder = entry.task->sortOrder;
        task.archived = entry.task->archived;
        task.createdAt = entry.task->createdAt;
        task.updatedAt = entry.task->updatedAt;
    }
    return task;
}

} // namespace

CalendarView::CalendarView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_controller(new CalendarController(context, this)),
      m_pages(new QStackedWidget), m_panelBox(new QScrollArea), m_panel(new CalendarPanel),
      m_grids(new QStackedWidget)
{
    setAccessibleName(tr("Calendar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->addWidget(loadingPage(tr("Loading calendar...")));

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *scroll = static_cast<QScrollArea *>(m_panelBox);
    scroll->setWidget(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(kPanelWidth);
    scroll->setObjectName(QStringLiteral("CalendarPanel"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea#CalendarPanel { border-right: 1px solid %1; }")
                              .arg(QString::fromLatin1(Common::Colors::kBorder)));
    row->addWidget(m_panelBox);

    auto *main = new QWidget;
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(16, 12, 16, 12);
    mainLayout->setSpacing(10);
    mainLayout->addWidget(buildToolbar());
    m_gridList = {new MonthGrid(m_controller), new HourGrid(HourGrid::Span::Week, m_controller),
                  new HourGrid(HourGrid::Span::Day, m_controller)};
    for (CalendarGrid *grid : std::as_const(m_gridList)) {
        m_grids->addWidget(grid);
        connect(grid, &CalendarGrid::entryActivated, this, &CalendarView::openEntry);
        connect(grid, &CalendarGrid::entryMenuRequested, this, &CalendarView::showEntryMenu);
        connect(grid, &CalendarGrid::newEventRequested, this,
                [this](const QDate &day, std::optional<int> hour) { openNewEvent(day, hour); });
        connect(grid, &CalendarGrid::cellMenuRequested, this, &CalendarView::showCellMenu);
        connect(grid, &CalendarGrid::moreRequested, this, [this](const QDate &day) {
            m_controller->setMode(ViewMode::Day);
            m_controller->setCurrentDate(day);
        });
    }
    m_gridList[0]->viewport()->installEventFilter(this);
    mainLayout->addWidget(m_grids, 1);
    row->addWidget(main, 1);
    m_pages->addWidget(content);

    connect(m_controller, &CalendarController::dateChanged, this, &CalendarView::refreshHeader);
    connect(m_controller, &CalendarController::modeChanged, this, &CalendarView::showMode);
    connect(m_controller, &CalendarController::calendarsChanged, this,
            [this] { m_panel->setCalendars(m_controller->calendars()); });
    connect(m_controller, &CalendarController::repetitionsChanged, this, [this](bool on) {
        const QSignalBlocker block(m_repetitions);
        m_repetitions->setChecked(on);
    });
    connect(m_controller, &CalendarController::loadingChanged, this, [this](bool loading) {
        if (loading)
            return;
        m_pages->setCurrentIndex(1);
        Q_EMIT loaded();
    });
    connect(m_panel, &CalendarPanel::datePicked, m_controller, &CalendarController::setCurrentDate);
    connect(m_panel, &CalendarPanel::toggleRequested, this,
            [this](const QString &id) { m_controller->toggleVisibility(id); });
    connect(m_panel, &CalendarPanel::createRequested, this,
            [this](const QString &name) { m_controller->createCalendar(name); });
    connect(m_panel, &CalendarPanel::menuRequested, this, &CalendarView::showCalendarMenu);

    refreshHeader();
    showMode(m_controller->mode());
    m_controller->load();
}

QWidget *CalendarView::buildToolbar()
{
    m_toolbar = new QWidget;
    auto *rows = new QVBoxLayout(m_toolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    m_topRow = new QHBoxLayout;
    rows->addLayout(m_topRow);
    m_secondRowBox = new QWidget;
    m_secondRow = new QHBoxLayout(m_secondRowBox);
    m_secondRow->setContentsMargins(0, 0, 0, 0);
    m_secondRow->addStretch(1);
    m_secondRowBox->hide();
    rows->addWidget(m_secondRowBox);

    m_panelToggle = iconButton(QStringLiteral("calendar-days"), tr("Show calendars"));
    m_panelToggle->setCheckable(true);
    m_panelToggle->hide();
    connect(m_panelToggle, &QToolButton::toggled, this, [this](bool on) { m_panelBox->setVisible(on); });
    m_topRow->addWidget(m_panelToggle);

    m_today = new QPushButton(tr("Today"));
    m_today->setAccessibleName(tr("Today"));
    connect(m_today, &QPushButton::clicked, m_controller, &CalendarController::goToday);
    m_topRow->addWidget(m_today);
    m_previous = iconButton(QStringLiteral("chevron-left"), tr("Previous month"));
    m_next = iconButton(QStringLiteral("chevron-right"), tr("Next month"));
    connect(m_previous, &QToolButton::clicked, this, [this] { m_controller->step(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller->step(1); });
    m_topRow->addWidget(m_previous);
    m_topRow->addWidget(m_next);
    m_title = new QLabel;
    m_title->setProperty("role", "title");
    m_title->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; font-weight: 600; }"));
    m_title->setMinimumWidth(80);
    m_topRow->addWidget(m_title, 1);

    m_actions = new QWidget;
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(6);
    auto *switcher = new QWidget;
    switcher->setObjectName(QStringLiteral("ModeSwitch"));
    switcher->setStyleSheet(
        QStringLiteral("QWidget#ModeSwitch { background-color: #0f172a; border-radius: 8px; }"
                       "QWidget#ModeSwitch QPushButton { background: transparent; border: none; padding: 5px "
                       "12px; color: #94a3b8; }"
                       "QWidget#ModeSwitch QPushButton:checked { background-color: #1e293b; color: #f1f5f9; }"
                       "QWidget#ModeSwitch QPushButton:focus { border: 1px solid #3b82f6; }"));
    auto *switchLayout = new QHBoxLayout(switcher);
    switchLayout->setContentsMargins(3, 3, 3, 3);
    switchLayout->setSpacing(2);
    m_modes = new QButtonGroup(this);
    for (const ViewMode mode : {ViewMode::Month, ViewMode::Week, ViewMode::Day}) {
        auto *button = new QPushButton(modeLabel(mode));
        button->setCheckable(true);
        button->setAccessibleName(modeLabel(mode));
        m_modes->addButton(button, int(mode));
        switchLayout->addWidget(button);
    }
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { m_controller->setMode(ViewMode(id)); });
    actions->addWidget(switcher);

    m_repetitions = new QToolButton;
    m_repetitions->setText(tr("↻ Repeats"));
    m_repetitions->setCheckable(true);
    m_repetitions->setToolTip(tr("Show repetitions"));
    m_repetitions->setAccessibleName(tr("Show repetitions"));
    m_repetitions->setFocusPolicy(Qt::StrongFocus);
    m_repetitions->setStyleSheet(
        QStringLiteral("QToolButton { padding: 4px 8px; }"
                       "QToolButton:checked { background-color: #1e293b; color: #60a5fa; }"));
    connect(m_repetitions, &QToolButton::toggled, this,
            [this](bool on) { m_controller->setShowRepetitions(on); });
    actions->addWidget(m_repetitions);

    m_more = new QToolButton;
    m_more->setText(QStringLiteral("⋯"));
    m_more->setToolTip(tr("More actions"));
    m_more->setAccessibleName(tr("More actions"));
    m_more->setFocusPolicy(Qt::StrongFocus);
    connect(m_more, &QToolButton::clicked, this, [this] {
        auto *menu = new Common::PopupMenu(this);
        menu->setAccessibleName(tr("Calendar actions"));
        connect(menu->addAction(tr("Export calendar (.ics)")), &QAction::triggered, this,
                &CalendarView::exportCalendar);
        connect(menu->addAction(tr("Import .ics")), &QAction::triggered, this, &CalendarView::importCalendar);
        menu->openBelow(m_more);
    });
    actions->addWidget(m_more);

    m_newEvent = new QPushButton(QStringLiteral("+") + tr(" New Event"));
    m_newEvent->setProperty("variant", "primary");
    m_newEvent->setAccessibleName(tr("New Event"));
    connect(m_newEvent, &QPushButton::clicked, this, [this] { openNewEvent(m_controller->currentDate()); });
    actions->addWidget(m_newEvent);
    m_actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_topRow->addWidget(m_actions);
    m_toolbar->installEventFilter(this);
    return m_toolbar;
}

CalendarGrid *CalendarView::grid(ViewMode mode) const
{
    return m_gridList.value(int(mode));
}

QPushButton *CalendarView::modeButton(ViewMode mode) const
{
    return static_cast<QPushButton *>(m_modes->button(int(mode)));
}

EventDialog *CalendarView::eventDialog() const
{
    return m_eventDialog;
}

EventPopup *CalendarView::eventPopup() const
{
    return m_popup;
}

CalendarDialog *CalendarView::calendarDialog() const
{
    return m_calendarDialog;
}

bool CalendarView::isLoadingShown() const
{
    return m_pages->currentIndex() == 0;
}

void CalendarView::refreshHeader()
{
    const ViewMode mode = m_controller->mode();
    m_title->setText(periodTitle(m_controller->currentDate(), mode));
    m_title->setAccessibleName(m_title->text());
    const QString period = periodName(mode);
    m_previous->setToolTip(tr("Previous %1").arg(period));
    m_previous->setAccessibleName(m_previous->toolTip());
    m_next->setToolTip(tr("Next %1").arg(period));
    m_next->setAccessibleName(m_next->toolTip());
    m_panel->setCurrentDate(m_controller->currentDate());
    if (m_toolbar)
        arrangeForWidth();
}

void CalendarView::showMode(ViewMode mode)
{
    const bool focused = currentGrid() && m_grids->currentWidget() && m_grids->currentWidget()->hasFocus();
    m_modes->button(int(mode))->setChecked(true);
    m_grids->setCurrentIndex(int(mode));
    if (focused)
        grid(mode)->setFocus(Qt::OtherFocusReason);
    refreshHeader();
}

void CalendarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeForWidth();
}

void CalendarView::arrangeForWidth()
{
    // Narrow pages (the 800 x 600 window) fold the side panel behind a
    // toolbar button.
    const bool narrow = width() < kPanelMinPage;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        m_panelToggle->setVisible(narrow);
        m_panelBox->setVisible(!narrow || m_panelToggle->isChecked());
    }
    // The actions share the title's row only while the whole title fits
    // beside them; otherwise they take a second row.
    const int spacing = m_topRow->spacing() > 0 ? m_topRow->spacing() : 6;
    int needed = m_today->sizeHint().width() + m_previous->sizeHint().width() + m_next->sizeHint().width() +
                 m_title->fontMetrics().horizontalAdvance(m_title->text()) + 16 +
                 m_actions->sizeHint().width() + 5 * spacing;
    if (m_panelToggle->isVisible())
        needed += m_panelToggle->sizeHint().width() + spacing;
    const bool oneRow = m_toolbar->width() >= needed;
    if (oneRow && m_secondRow->indexOf(m_actions) >= 0) {
        m_secondRow->removeWidget(m_actions);
        m_topRow->addWidget(m_actions);
        m_secondRowBox->hide();
    } else if (!oneRow && m_topRow->indexOf(m_actions) >= 0) {
        m_topRow->removeWidget(m_actions);
        m_secondRow->insertWidget(0, m_actions);
        m_secondRowBox->show();
    }
}

bool CalendarView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolbar && event->type() == QEvent::Resize)
        arrangeForWidth();
    // Month mode: a wheel turn goes to the next (down) or previous (up)
    // month, then rests a moment so one flick does not fly through a year.
    if (event->type() == QEvent::Wheel && watched == m_gridList[0]->viewport()) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0 && !m_wheelLocked) {
            m_wheelLocked = true;
            QTimer::singleShot(kWheelPauseMs, this, [this] { m_wheelLocked = false; });
            m_controller->step(delta < 0 ? 1 : -1);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CalendarView::openNewEvent(const QDate &day, std::optional<int> hour,
                                std::optional<Recurrence> recurrence)
{
    if (m_eventDialog)
        m_eventDialog->dismiss();
    EventDraft draft = EventDraft::forNewEvent(day, m_controller->calendars(), hour);
    if (recurrence) {
        // The repetition items of a day's menu start without a calendar.
        draft.recurrence = *recurrence;
        draft.color = QString::fromLatin1(kDefaultEventColor);
        draft.calendarId.clear();
    }
    m_eventDialog = new EventDialog(EventDialog::Mode::Create, draft, m_controller->calendars(), this);
    connect(m_eventDialog, &EventDialog::submitted, this,
            [this, dialog = m_eventDialog](const EventDraft &submitted) {
                saveEvent(dialog, QString(), submitted);
            });
    m_eventDialog->open(m_eventDialog->titleField());
}

void CalendarView::openEntry(const ShownEntry &shown)
{
    if (m_popup)
        m_popup->dismiss();
    m_popup = new EventPopup(shown, this);
    const QString id = shown.entry->id;
    connect(m_popup, &EventPopup::editRequested, this, [this, id] {
        if (const CalendarEvent *entry = m_controller->findEntry(id))
            openEdit(ShownEntry{entry, entry->start, false});
    });
    connect(m_popup, &EventPopup::deleteRequested, this,
            [this, id, popup = m_popup] { deleteEntry(popup, id); });
    m_popup->open(m_popup->editButton());
}

void CalendarView::openEdit(const ShownEntry &shown)
{
    const CalendarEvent &entry = *shown.entry;
    if (entry.isTask()) {
        openTask(entry);
        return;
    }
    if (m_eventDialog)
        m_eventDialog->dismiss();
    m_eventDialog = new EventDialog(EventDialog::Mode::Edit, EventDraft::fromEntry(entry),
                                    m_controller->calendars(), this);
    const QString id = entry.id;
    connect(m_eventDialog, &EventDialog::submitted, this,
            [this, id, dialog = m_eventDialog](const EventDraft &submitted) {
                saveEvent(dialog, id, submitted);
            });
    m_eventDialog->open(m_eventDialog->titleField());
}

void CalendarView::openTask(const CalendarEvent &entry)
{
    auto *controller = new Projects::TaskDetailController(m_context.db, m_context.userId, taskOf(entry),
                                                          nullptr, m_context.toasts);
    auto *details = new Projects::TaskDetailDialog(controller, this);
    // Editing and deleting a task belong to its board, with its columns and undo.
    const QString board = QStringLiteral("/projects/") + entry.projectId.value_or(QString());
    const auto toBoard = [this, board, details] {
        details->dismiss();
        m_context.navigator.navigate(board);
    };
    connect(details, &Projects::TaskDetailDialog::editRequested, this, toBoard);
    connect(details, &Projects::TaskDetailDialog::deleteRequested, this, toBoard);
    details->open(details->subtaskField());
    controller->load();
}

QMenu *CalendarView::showEntryMenu(const ShownEntry &shown, const QPoint &globalPos)
{
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Entry actions"));
    const QString id = shown.entry->id;
    const ShownEntry copy = shown;
    connect(menu->addAction(tr(" View Details")), &QAction::triggered, this, [this, id, copy] {
        if (m_controller->findEntry(id) == copy.entry)
            openEntry(copy);
    });
    connect(menu->addAction(tr(" Edit")), &QAction::triggered, this, [this, id] {
        if (const CalendarEvent *entry = m_controller->findEntry(id))
            openEdit(ShownEntry{entry, entry->start, false});
    });
    if (!shown.entry->isTask())
        connect(menu->addDangerAction(tr(" Delete")), &QAction::triggered, this,
                [this, id] { m_controller->deleteEvent(id); });
    menu->openAt(globalPos);
    return menu;
}

QMenu *CalendarView::showCellMenu(const QDate &day, const QPoint &globalPos)
{
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(Texts::menuHeading(day));
    addHeading(menu, Texts::menuHeading(day));
    connect(menu->addAction(tr(" New Event")), &QAction::triggered, this, [this, day] { openNewEvent(day); });
    for (const Recurrence recurrence : kRepeatingRecurrences) {
        connect(menu->addAction(QStringLiteral(" ") + recurrenceLabel(recurrence) + tr(" Event")),
                &QAction::triggered, this,
                [this, day, recurrence] { openNewEvent(day, std::nullopt, recurrence); });
    }
    menu->openAt(globalPos);
    return menu;
}

QMenu *CalendarView::showCalendarMenu(const Calendar &calendar, const QPoint &globalPos)
{
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(calendar.name);
    addHeading(menu, calendar.name);
    connect(menu->addAction(tr(" Edit Calendar")), &QAction::triggered, this,
            [this, calendar] { openEditCalendar(calendar); });
    if (!calendar.isDefault) {
        const QString id = calendar.id;
        connect(menu->addDangerAction(tr(" Delete Calendar")), &QAction::triggered, this,
                [this, id] { m_controller->deleteCalendar(id); });
    }
    menu->openAt(globalPos);
    return menu;
}

void CalendarView::openEditCalendar(const Calendar &calendar)
{
    if (m_calendarDialog)
        m_calendarDialog->dismiss();
    m_calendarDialog = new CalendarDialog(calendar, this);
    connect(m_calendarDialog, &CalendarDialog::submitted, this,
            [this, dialog = m_calendarDialog](const QString &id, const QString &name, const QString &color) {
                saveCalendar(dialog, id, name, color);
            });
    m_calendarDialog->open(m_calendarDialog->nameField());
}

QCoro::Task<void> CalendarView::saveEvent(QPointer<EventDialog> dialog, QString editedId, EventDraft draft)
{
    const Common::ViewGuard<CalendarView> guard(this);
    const bool saved = co_await m_controller->saveEvent(draft, editedId);
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

QCoro::Task<void> CalendarView::deleteEntry(QPointer<EventPopup> popup, QString eventId)
{
    const Common::ViewGuard<CalendarView> guard(this);
    const bool deleted = co_await m_controller->deleteEvent(eventId);
    if (guard && deleted && popup)
        popup->dismiss();
}

QCoro::Task<void> CalendarView::saveCalendar(QPointer<CalendarDialog> dialog, QString id, QString name,
                                             QString color)
{
    const Common::ViewGuard<CalendarView> guard(this);
    const bool saved = co_await m_controller->saveCalendar(id, name, color);
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

void CalendarView::exportCalendar()
{
    auto *chooser =
        new QFileDialog(this, tr("Export calendar (.ics)"), QString(), tr("iCalendar files (*.ics)"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDefaultSuffix(QStringLiteral("ics"));
    chooser->selectFile(QStringLiteral("calendar.ics"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this,
            [this](const QString &path) { m_controller->exportIcs(path); });
    chooser->open();
}

void CalendarView::importCalendar()
{
    auto *chooser = new QFileDialog(this, tr("Import .ics"), QString(), tr("iCalendar files (*.ics)"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this,
            [this](const QString &path) { m_controller->importIcs(path); });
    chooser->open();
}

} // namespace Calendars

/*
 * Builds the project board screen as a stack of loading, not-found and board pages, driven by a
 * BoardController whose model it draws. Each columnsReset of the model rebuilds one BoardColumn
 * per column, wired to dialogs opened here whose submissions go to the controller, with each
 * dialog settled only after its awaited save. Card drag and drop grabs the pointer and keyboard on
 * this view, moves the card in the model at once when it crosses into another column, applies a
 * position within the same column only on drop, and then asks the controller to store the move. An
 * event filter on the scroll viewport, the row and every card list turns vertical wheel turns into
 * sideways scrolling and lets a press on empty space pan the board.
 */
#include "projects/boardview.h"

#include "common/clock.h"
#include "common/guard.h"
#include "common/navigator.h"
#include "common/popupmenu.h"
#include "common/spinner.h"
#include "common/sqlvalues.h"
#include "db/database.h"
#include "projects/boardcolumn.h"
#include "projects/boardstore.h"
#include "projects/columndialog.h"
#include "projects/completionrule.h"
#include "projects/dragghost.h"
#include "projects/projectstore.h"
#include "projects/taskcardlist.h"
#include "projects/taskdetailcontroller.h"
#include "projects/taskdetaildialog.h"
#include "projects/taskdialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace Projects {

namespace {

// The values match the order of the addWidget calls in the constructor, so they serve as the
// stack's indexes.
enum Page { LoadingPage, NotFoundPage, BoardPage };

QWidget *loadingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new Common::Spinner(32, QColor(QStringLiteral("#3b82f6"))), 0, Qt::AlignHCenter);
    auto *label = new QLabel(QObject::tr("Loading project..."));
    label->setProperty("role", "muted");
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// Mean distance between corresponding corners of two rectangles, in px.
double cornerDistance(const QRect &a, const QRect &b)
{
    // Example: two equal rectangles offset by 3 px across and 4 px down are 5 px apart at every
    // corner, so the mean is 5.
    const auto d = [](const QPoint &p, const QPoint &q) {
        return std::hypot(double(p.x() - q.x()), double(p.y() - q.y()));
    };
    return (d(a.topLeft(), b.topLeft()) + d(a.topRight(), b.topRight()) + d(a.bottomLeft(), b.bottomLeft()) +
            d(a.bottomRight(), b.bottomRight())) /
           4.0;
}

QRect globalRect(const QWidget *widget, const QRect &local)
{
    // Only the top-left point is mapped to screen coordinates; the size is kept as it is.
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

} // namespace

BoardView::BoardView(const Common::ModuleContext &context, QString projectId, QWidget *parent)
    : QWidget(parent), m_context(context), m_controller(context.db, context.userId, std::move(projectId)),
      m_model(m_controller.model()), m_pages(new QStackedWidget), m_name(new QLabel),
      m_description(new QLabel), m_scroll(new QScrollArea), m_row(new QWidget),
      m_columnsLayout(new QHBoxLayout(m_row)), m_ghost(nullptr)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->addWidget(loadingPage());

    auto *notFound = new QWidget;
    auto *notFoundLayout = new QVBoxLayout(notFound);
    notFoundLayout->addStretch(1);
    auto *notFoundText = new QLabel(tr("Project not found"));
    notFoundText->setProperty("role", "heading");
    notFoundLayout->addWidget(notFoundText, 0, Qt::AlignHCenter);
    auto *back = new QPushButton(tr("Back to projects"));
    back->setAccessibleName(back->text());
    connect(back, &QPushButton::clicked, this,
            [this] { m_context.navigator.navigate(QStringLiteral("/projects")); });
    notFoundLayout->addWidget(back, 0, Qt::AlignHCenter);
    notFoundLayout->addStretch(1);
    m_pages->addWidget(notFound);

    auto *board = new QWidget;
    auto *boardLayout = new QVBoxLayout(board);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    boardLayout->setSpacing(20);
    boardLayout->addWidget(buildHeader());
    m_columnsLayout->setContentsMargins(0, 0, 0, 8);
    m_columnsLayout->setSpacing(16);
    m_row->setObjectName(QStringLiteral("BoardRow"));
    m_scroll->setWidget(m_row);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // its columns' controls are the Tab stops
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->horizontalScrollBar()->setAccessibleName(tr("Board scroll"));
    // Each range change retries a pending reveal once the rebuilt row has grown.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BoardView::applyReveal);
    // Wheel and panning are filtered here; each card list is added in wireColumn.
    m_scroll->viewport()->installEventFilter(this);
    m_row->installEventFilter(this);
    boardLayout->addWidget(m_scroll, 1);
    m_pages->addWidget(board);

    m_ghost = new DragGhost(this);
    connect(&m_model, &BoardModel::columnsReset, this, &BoardView::rebuildColumns);
    // Deleted columns and tasks can be taken back for a few seconds.
    m_controller.setToasts(&m_context.toasts);
    connect(&m_controller, &BoardController::loaded, this, &BoardView::showLoaded);
    connect(&m_controller, &BoardController::tasksReloaded, this, &BoardView::tasksReloaded);
    connect(&m_controller, &BoardController::taskMoveStored, this, &BoardView::taskMoveStored);
    // Started after every connection is made, so the loaded signal reaches showLoaded.
    m_controller.load();
}

QWidget *BoardView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *back = new QToolButton;
    back->setText(QStringLiteral("←"));
    back->setToolTip(tr("Back to projects"));
    back->setAccessibleName(tr("Back to projects"));
    back->setFocusPolicy(Qt::StrongFocus);
    back->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; padding: 6px 10px; }"));
    connect(back, &QToolButton::clicked, this,
            [this] { m_context.navigator.navigate(QStringLiteral("/projects")); });
    row->addWidget(back, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    // Stored text, never markup.
    m_name->setTextFormat(Qt::PlainText);
    m_description->setTextFormat(Qt::PlainText);
    m_name->setProperty("role", "title");
    titles->addWidget(m_name);
    m_description->setProperty("role", "muted");
    m_description->setWordWrap(true); // narrow windows: wrap, never cut
    titles->addWidget(m_description);
    row->addLayout(titles, 1);
    auto *addColumn = new QPushButton(QStringLiteral("+") + tr(" Add Column"));
    addColumn->setProperty("variant", "primary");
    addColumn->setAccessibleName(tr("Add Column"));
    connect(addColumn, &QPushButton::clicked, this, &BoardView::openNewColumnDialog);
    row->addWidget(addColumn, 0, Qt::AlignTop);
    return header;
}

TaskDetailDialog *BoardView::detailDialog() const
{
    return m_details;
}

TaskDialog *BoardView::taskDialog() const
{
    return m_taskDialog;
}

ColumnDialog *BoardView::columnDialog() const
{
    return m_columnDialog;
}

BoardColumn *BoardView::columnWidget(const QString &columnId) const
{
    for (BoardColumn *column : m_columns) {
        if (column->columnId() == columnId)
            return column;
    }
    return nullptr;
}

void BoardView::revealLastColumn()
{
    // Columns are of one width side by side, so where the last one ends is
    // known before the rebuilt row is laid out.
    const int count = int(m_columns.size());
    if (count == 0)
        return;
    // With the left margin of 0 set above, 3 columns and the 16 px spacing give 3 × kWidthPx + 32.
    m_revealRight = m_columnsLayout->contentsMargins().left() + count * BoardColumn::kWidthPx +
                    (count - 1) * m_columnsLayout->spacing();
    applyReveal();
}

void BoardView::applyReveal()
{
    if (m_revealRight < 0)
        return;
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    // How far the bar must scroll for that right edge to meet the viewport's right edge; the bar
    // is only ever moved right here.
    const int needed = m_revealRight - m_scroll->viewport()->width();
    if (needed > bar->value())
        bar->setValue(needed);
    // Until the row has grown the range may be too short: the next range
    // change tries again.
    if (bar->value() >= needed)
        m_revealRight = -1;
}

void BoardView::rebuildColumns()
{
    // A reload replaces the card lists, including one that holds a drag: the
    // drag ends here (the reloaded board shows what is stored).
    if (m_drag)
        endCardDrag();
    // deleteLater rather than delete: a column's own deleteRequested signal can reset the model
    // synchronously and so reach this rebuild while the column is still emitting.
    while (QLayoutItem *item = m_columnsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_columns.clear();
    for (const ProjectColumn &column : m_model.columns()) {
        auto *widget = new BoardColumn(m_model, column);
        wireColumn(widget);
        m_columns.append(widget);
        m_columnsLayout->addWidget(widget);
    }
    auto *addTile = new QPushButton(QStringLiteral("+ ") + tr("Add Column"));
    addTile->setAccessibleName(tr("Add Column"));
    addTile->setFixedWidth(BoardColumn::kWidthPx);
    addTile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    addTile->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 2px dashed #334155; "
                       "border-radius: 12px; color: #94a3b8; }"
                       "QPushButton:hover { border-color: #3b82f6; color: #60a5fa; }"));
    connect(addTile, &QPushButton::clicked, this, &BoardView::openNewColumnDialog);
    m_columnsLayout->addWidget(addTile);
    // The stretch after the add tile keeps the columns packed to the left.
    m_columnsLayout->addStretch(1);
}

void BoardView::wireColumn(BoardColumn *column)
{
    TaskCardList *cards = column->cardList();
    cards->installEventFilter(this);
    connect(column, &BoardColumn::addTaskRequested, this, &BoardView::openNewTaskDialog);
    connect(column, &BoardColumn::renameRequested, this, &BoardView::openEditColumnDialog);
    connect(column, &BoardColumn::deleteRequested, this,
            [this](const QString &id) { m_controller.deleteColumn(id); });
    connect(cards, &TaskCardList::cardActivated, this, &BoardView::openTaskDetails);
    connect(cards, &TaskCardList::cardMenuRequested, this, &BoardView::showCardMenu);
    connect(cards, &TaskCardList::dragStarted, this, &BoardView::beginCardDrag);
}

// ---- loading ---------------------------------------------------------------

void BoardView::showLoaded()
{
    const std::optional<Project> &project = m_controller.project();
    // Also shown when the project is held in an undo window, since the controller then reports no
    // project.
    if (!project) {
        m_pages->setCurrentIndex(NotFoundPage);
        Q_EMIT loaded();
        return;
    }
    m_name->setText(project->name);
    m_description->setText(project->description.isEmpty() ? tr("Manage your tasks and workflow")
                                                          : project->description);
    m_pages->setCurrentIndex(BoardPage);
    Q_EMIT loaded();
}

// ---- columns ---------------------------------------------------------------

void BoardView::openNewColumnDialog()
{
    // At most one column dialog: any open one is dismissed first.
    if (m_columnDialog)
        m_columnDialog->dismiss();
    m_columnDialog = new ColumnDialog(ColumnDialog::Mode::Create, QString(),
                                      QString::fromLatin1(ColumnDialog::kNewColumnColor), this);
    connect(m_columnDialog, &ColumnDialog::submitted, this,
            [this, dialog = m_columnDialog](const QString &name, const QString &color) {
                saveColumn(dialog, QString(), name, color);
            });
    m_columnDialog->open(m_columnDialog->nameField());
}

void BoardView::openEditColumnDialog(const QString &columnId)
{
    const ProjectColumn *column = m_model.column(columnId);
    if (!column)
        return;
    if (m_columnDialog)
        m_columnDialog->dismiss();
    m_columnDialog = new ColumnDialog(ColumnDialog::Mode::Edit, column->name, column->color, this);
    connect(m_columnDialog, &ColumnDialog::submitted, this,
            [this, columnId, dialog = m_columnDialog](const QString &name, const QString &color) {
                saveColumn(dialog, columnId, name, color);
            });
    m_columnDialog->open(m_columnDialog->nameField());
}

QCoro::Task<void> BoardView::saveColumn(QPointer<ColumnDialog> dialog, QString columnId, QString name,
                                        QString color)
{
    const Common::ViewGuard<BoardView> guard(this);
    const bool saved = co_await m_controller.saveColumn(columnId, name, color);
    if (!guard)
        co_return;
    Common::ModalDialog::settle(dialog, saved);
    // A new column is added at the right end, often beyond the view: scroll
    // to it once the row has taken its new width.
    if (saved && columnId.isEmpty())
        revealLastColumn();
}

// ---- tasks -----------------------------------------------------------------

void BoardView::openNewTaskDialog(const QString &columnId)
{
    if (m_taskDialog)
        m_taskDialog->dismiss();
    m_taskDialog = new TaskDialog(TaskDialog::Mode::Create, this);
    connect(m_taskDialog, &TaskDialog::submitted, this,
            [this, columnId, dialog = m_taskDialog](const TaskForm &form) {
                createTask(dialog, columnId, form);
            });
    m_taskDialog->open(m_taskDialog->titleField());
}

void BoardView::openEditTaskDialog(const Task &task)
{
    if (m_taskDialog)
        m_taskDialog->dismiss();
    m_taskDialog = new TaskDialog(TaskDialog::Mode::Edit, this);
    m_taskDialog->fill(task);
    const QString id = task.id;
    connect(m_taskDialog, &TaskDialog::submitted, this,
            [this, id, dialog = m_taskDialog](const TaskForm &form) { updateTask(dialog, id, form); });
    m_taskDialog->open(m_taskDialog->titleField());
}

void BoardView::createTask(QPointer<TaskDialog> dialog, const QString &columnId, const TaskForm &form)
{
    if (form.title.trimmed().isEmpty())
        return;
    if (!m_controller.canCreate()) {
        // One create at a time; this dialog stays open for another try.
        if (dialog)
            dialog->setBusy(false);
        return;
    }
    // Dismissed before the create, which is not awaited: the provisional card shows at once.
    if (dialog)
        dialog->dismiss();
    m_controller.createTask(columnId, form);
}

QCoro::Task<void> BoardView::updateTask(QPointer<TaskDialog> dialog, QString taskId, TaskForm form)
{
    const Common::ViewGuard<BoardView> guard(this);
    const bool saved = co_await m_controller.updateTask(taskId, form);
    if (guard)
        Common::ModalDialog::settle(dialog, saved);
}

void BoardView::deleteTask(const Task &task)
{
    // The detail dialog is closed before its task leaves the board.
    if (m_details)
        m_details->dismiss();
    m_controller.deleteTask(task.id);
}

void BoardView::openTaskDetails(const QString &taskId)
{
    const Task *task = m_model.task(taskId);
    // Provisional cards have no row yet, so they open no details and no menu.
    if (!task || BoardController::isProvisional(taskId))
        return;
    if (m_details)
        m_details->dismiss();
    auto *controller =
        new TaskDetailController(m_context.db, m_context.userId, *task, &m_model, m_context.toasts);
    m_details = new TaskDetailDialog(controller, this);
    connect(m_details, &TaskDetailDialog::editRequested, this, &BoardView::openEditTaskDialog);
    connect(m_details, &TaskDetailDialog::deleteRequested, this, [this](const Task &t) { deleteTask(t); });
    m_details->open(m_details->subtaskField());
    // Loaded after open, so the dialog is shown while its data arrives.
    controller->load();
}

void BoardView::showCardMenu(const QString &taskId, const QPoint &globalPos)
{
    const Task *task = m_model.task(taskId);
    if (!task || BoardController::isProvisional(taskId))
        return;
    // Copied because a reload can replace the model's cards before a menu action fires.
    const Task copy = *task;
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Task actions"));
    connect(menu->addAction(tr(" Open Details")), &QAction::triggered, this,
            [this, taskId] { openTaskDetails(taskId); });
    connect(menu->addAction(tr(" Edit")), &QAction::triggered, this,
            [this, copy] { openEditTaskDialog(copy); });
    // Moving from the keyboard: the same as dropping at a column's end.
    QMenu *moveTo = menu->addMenu(tr("Move to"));
    for (const ProjectColumn &column : m_model.columns()) {
        // The card's own column is not offered; with one column the submenu is disabled.
        if (column.id == copy.columnId)
            continue;
        const QString columnId = column.id;
        connect(moveTo->addAction(column.name), &QAction::triggered, this,
                [this, taskId, columnId] { moveTaskToColumn(taskId, columnId); });
    }
    moveTo->setEnabled(!moveTo->isEmpty());
    menu->addSeparator();
    connect(menu->addDangerAction(tr(" Delete")), &QAction::triggered, this,
            [this, copy] { deleteTask(copy); });
    menu->openAt(globalPos);
}

void BoardView::moveTaskToColumn(const QString &taskId, const QString &columnId)
{
    m_controller.moveTaskToColumn(taskId, columnId);
}

// ---- card drag and drop ------------------------------------------------------

void BoardView::setFadedTask(const QString &taskId)
{
    for (BoardColumn *column : std::as_const(m_columns))
        column->cardList()->setFadedTask(taskId);
}

void BoardView::setHighlightedColumn(const QString &columnId)
{
    if (m_highlighted == columnId)
        return;
    m_highlighted = columnId;
    for (BoardColumn *column : std::as_const(m_columns))
        column->setHighlighted(column->columnId() == columnId);
}

void BoardView::beginCardDrag(const QString &taskId, const QRect &cardRect, const QPoint &pressPos,
                              const QPoint &pointerPos)
{
    const std::optional<BoardModel::Location> where = m_model.locate(taskId);
    const Task *task = m_model.task(taskId);
    if (m_drag || !where || !task || BoardController::isProvisional(taskId))
        return;
    // The grab offset is where the press fell inside the card; sameColumnIndex starts at −1,
    // meaning no change within a column.
    m_drag =
        CardDrag{taskId, where->columnId, where->index, pressPos - cardRect.topLeft(), cardRect.size(), -1};
    setFadedTask(taskId);
    m_ghost->showFor(*task, cardRect.width());
    m_ghost->move(mapFromGlobal(cardRect.topLeft()));
    // The list that took the press hides when its last card leaves, and a
    // hidden widget loses the pointer: the board takes pointer and keys
    // until the drop, so moves, the release and Escape always arrive.
    grabMouse(Qt::ClosedHandCursor);
    grabKeyboard();
    // The first placement runs at once, so the ghost and the highlight follow the pointer from the
    // start.
    moveCardDrag(pointerPos);
}

std::optional<BoardView::DropTarget> BoardView::nearestTarget(const QRect &dragged) const
{
    std::optional<DropTarget> best;
    double bestDistance = std::numeric_limits<double>::max();
    // A column counts as a target at card index −1, meaning its end; one of its cards wins over it
    // only when closer by mean corner distance.
    for (BoardColumn *column : m_columns) {
        const QRect columnRect = globalRect(column, column->rect());
        if (const double d = cornerDistance(dragged, columnRect); d < bestDistance) {
            bestDistance = d;
            best = DropTarget{column->columnId(), -1};
        }
        // Only cards in the column's visible part can be targets.
        const QWidget *viewport = column->cardScroll()->viewport();
        const QRect visible = globalRect(viewport, viewport->rect());
        const TaskCardList *cards = column->cardList();
        const QList<QRect> &rects = cards->cardRects();
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const QRect card = globalRect(cards, rects[i]);
            // The card rects run top to bottom, so the loop stops at the first card below the
            // visible part.
            if (card.bottom() < visible.top())
                continue;
            if (card.top() > visible.bottom())
                break;
            if (const double d = cornerDistance(dragged, card); d < bestDistance) {
                bestDistance = d;
                best = DropTarget{column->columnId(), int(i)};
            }
        }
    }
    return best;
}

void BoardView::moveCardDrag(const QPoint &globalPos)
{
    if (!m_drag)
        return;
    // The dragged rectangle keeps the point where the card was grabbed under the pointer.
    const QRect dragged(globalPos - m_drag->grabOffset, m_drag->size);
    m_ghost->move(mapFromGlobal(dragged.topLeft()));
    m_ghost->raise();
    const std::optional<DropTarget> target = nearestTarget(dragged);
    const std::optional<BoardModel::Location> current = m_model.locate(m_drag->taskId);
    if (!target || !current) {
        setHighlightedColumn(QString());
        return;
    }
    setHighlightedColumn(target->columnId);
    if (target->columnId != current->columnId) {
        // Over another column: the card moves there at once.
        const int index =
            target->cardIndex >= 0 ? target->cardIndex : int(m_model.tasksIn(target->columnId).size());
        m_model.moveTask(m_drag->taskId, target->columnId, index);
        m_drag->sameColumnIndex = -1;
    } else {
        // Over its own column: the position is settled on drop. Over the
        // dragged card's own slot nothing changes.
        m_drag->sameColumnIndex = target->cardIndex == current->index ? -1 : target->cardIndex;
    }
}

void BoardView::dropCard(const QPoint &globalPos)
{
    if (!m_drag)
        return;
    // Releasing outside the board's viewport cancels the drag and puts the card back.
    const QRect board = globalRect(m_scroll->viewport(), m_scroll->viewport()->rect());
    if (!board.contains(globalPos)) {
        cancelCardDrag();
        return;
    }
    // The final pointer position settles the target before the drop is applied.
    moveCardDrag(globalPos);
    // Copied because endCardDrag clears m_drag.
    const CardDrag drag = *m_drag;
    if (drag.sameColumnIndex >= 0) {
        const std::optional<BoardModel::Location> current = m_model.locate(drag.taskId);
        if (current)
            m_model.moveTask(drag.taskId, current->columnId, drag.sameColumnIndex);
    }
    endCardDrag();
    // Called even when the card ends where it began; storeMove writes whatever position the model
    // shows.
    m_controller.storeMove(drag.taskId, drag.originColumn);
}

void BoardView::cancelCardDrag()
{
    if (!m_drag)
        return;
    // Nothing is stored: the card goes back where it was.
    m_model.moveTask(m_drag->taskId, m_drag->originColumn, m_drag->originIndex);
    endCardDrag();
}

void BoardView::endCardDrag()
{
    m_drag.reset();
    m_ghost->hide();
    setFadedTask(QString());
    setHighlightedColumn(QString());
    // Released only if this view holds it, so a grab held by another widget, such as the row while
    // panning, is left alone.
    if (mouseGrabber() == this)
        releaseMouse();
    if (keyboardGrabber() == this)
        releaseKeyboard();
}

void BoardView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag)
        moveCardDrag(event->globalPosition().toPoint());
    else
        QWidget::mouseMoveEvent(event);
}

void BoardView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag && event->button() == Qt::LeftButton)
        dropCard(event->globalPosition().toPoint());
    else
        QWidget::mouseReleaseEvent(event);
}

void BoardView::keyPressEvent(QKeyEvent *event)
{
    // During a drag every other key is swallowed.
    if (m_drag && event->key() == Qt::Key_Escape)
        cancelCardDrag();
    else if (!m_drag)
        QWidget::keyPressEvent(event);
}

// ---- sideways scrolling and panning ----------------------------------------

bool BoardView::eventFilter(QObject *watched, QEvent *event)
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::Wheel: {
        if (watched != m_scroll->viewport())
            break;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // Mostly vertical turns scroll the board sideways; mostly horizontal ones go on to the
        // scroll area.
        if (std::abs(delta.y()) > std::abs(delta.x())) {
            // 120 units are one notch; one notch moves the board by 60 px.
            bar->setValue(bar->value() - delta.y() / 2);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        if (watched != m_row && watched != m_scroll->viewport())
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool middle = mouse->button() == Qt::MiddleButton;
        // A left press on the row starts a pan only on empty row space, not on a column or the add
        // tile.
        const bool emptyLeft = mouse->button() == Qt::LeftButton && watched == m_row &&
                               (m_row->childAt(mouse->position().toPoint()) == nullptr);
        const bool emptyViewport = mouse->button() == Qt::LeftButton && watched == m_scroll->viewport();
        if (!middle && !emptyLeft && !emptyViewport)
            break;
        // The pan remembers its button, the pointer's start and the bar's value at the start.
        m_pan = Pan{true, true, mouse->button(), mouse->globalPosition().toPoint(), bar->value()};
        m_row->setCursor(Qt::ClosedHandCursor);
        // The row takes the pointer so the moves and the release reach it, matching the row checks
        // below.
        m_row->grabMouse(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pan.active || watched != m_row)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Dragging against the pointer: from a start value of 200, moving 50 px right sets the bar
        // to 150.
        bar->setValue(m_pan.startValue - (mouse->globalPosition().toPoint().x() - m_pan.start.x()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pan.active || watched != m_row)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // While panning, the release of any other button is swallowed and the pan goes on.
        if (mouse->button() != m_pan.button)
            return true;
        m_pan = Pan{};
        m_row->releaseMouse();
        m_row->unsetCursor();
        return true; // the middle button's own click action stays suppressed
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Projects

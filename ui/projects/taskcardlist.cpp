/*
 * Shows one board column's tasks as painted cards, with no child widgets. relayout asks
 * TaskCardPainter for each card's height at the current width and caches the rectangles. Painting,
 * hit testing and the accessibility interfaces all read those cached rectangles, and the model's
 * columnChanged signal for this column starts a new relayout. The mouse handlers track a hovered
 * card and a pressed card; a press ends either as a click on release or as a drag handed to the
 * board through dragStarted. A current index, changed only through setCurrentIndex, drives the
 * keyboard actions and the screen-reader announcements.
 */
#include "projects/taskcardlist.h"

#include "common/clock.h"
#include "projects/boardmodel.h"
#include "projects/taskcardaccessible.h"

#include <QAccessible>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace Projects {

TaskCardList::TaskCardList(BoardModel &model, QString columnId, QWidget *parent)
    : QWidget(parent), m_model(model), m_columnId(std::move(columnId)), m_painter(font())
{
    installTaskCardAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Left non-opaque because paintEvent draws only the cards, so the parent must fill the gaps
    // and the rounded corners.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The model signals changes per column; only changes to this list's own column cause a
    // relayout.
    connect(&m_model, &BoardModel::columnChanged, this, [this](const QString &columnId) {
        if (columnId == m_columnId)
            relayout();
    });
    relayout();
}

// Example: at width 100 the layout uses 120, so cards 90 and 70 high get rectangles at y 0 and y
// 98; y ends at 176, and removing the trailing spacing gives a content height of 168.
void TaskCardList::relayout()
{
    const QList<Task> &tasks = m_model.tasksIn(m_columnId);
    // A floor of 120 px keeps card heights computable while the widget is still unsized or very
    // narrow.
    const int w = qMax(120, width());
    m_rects.clear();
    m_rects.reserve(tasks.size());
    int y = 0;
    for (const Task &task : tasks) {
        const int h = m_painter.height(task, w);
        m_rects.append(QRect(0, y, w, h));
        y += h + TaskCardPainter::kSpacing;
    }
    m_contentHeight = tasks.isEmpty() ? 0 : y - TaskCardPainter::kSpacing;
    // When cards disappear, the current index drops to the last remaining card, or to -1 when none
    // are left.
    if (m_current >= m_rects.size())
        m_current = int(m_rects.size()) - 1;
    // The minimum height keeps an outer layout from squeezing the cards, since their painted
    // height is fixed by the layout above.
    setMinimumHeight(m_contentHeight);
    updateGeometry();
    update();
}

QSize TaskCardList::sizeHint() const
{
    return QSize(260, m_contentHeight);
}

// Gives the height for the last laid-out width and ignores the argument; resizeEvent calls
// relayout whenever the width changes.
int TaskCardList::heightForWidth(int) const
{
    return m_contentHeight;
}

int TaskCardList::cardAt(const QPoint &pos) const
{
    // Cards are sorted by y: binary search.
    const auto it = std::lower_bound(m_rects.cbegin(), m_rects.cend(), pos.y(),
                                     [](const QRect &r, int y) { return r.bottom() < y; });
    if (it != m_rects.cend() && it->contains(pos))
        return int(it - m_rects.cbegin());
    return -1;
}

QString TaskCardList::taskIdAt(int index) const
{
    const QList<Task> &tasks = m_model.tasksIn(m_columnId);
    // An empty id means "no card", and callers test for it.
    return index >= 0 && index < tasks.size() ? tasks.at(index).id : QString();
}

void TaskCardList::setFadedTask(const QString &taskId)
{
    // Skips the repaint when the same task is faded again.
    if (m_faded == taskId)
        return;
    m_faded = taskId;
    update();
}

void TaskCardList::setCurrentIndex(int index)
{
    // With no cards both bounds are -1, so any index becomes -1.
    m_current = std::clamp(index, -1, int(m_rects.size()) - 1);
    announceCurrent();
    update();
}

void TaskCardList::announceCurrent()
{
    // Screen readers follow the chosen card as the focused child.
    if (m_current < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent selected(this, QAccessible::Selection);
    selected.setChild(m_current);
    QAccessible::updateAccessibility(&selected);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_current);
        QAccessible::updateAccessibility(&focus);
    }
}

void TaskCardList::activateCard(int index)
{
    const QString taskId = taskIdAt(index);
    if (!taskId.isEmpty())
        Q_EMIT cardActivated(taskId);
}

void TaskCardList::openCardMenu(int index)
{
    const QString taskId = taskIdAt(index);
    if (!taskId.isEmpty())
        Q_EMIT cardMenuRequested(taskId, mapToGlobal(m_rects.value(index).center()));
}

void TaskCardList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QList<Task> &tasks = m_model.tasksIn(m_columnId);
    const QRect exposed = event->rect();
    const QDateTime now = Common::Clock::now();
    // Only cards that overlap the exposed rows are drawn: the search starts at the first card
    // reaching the top edge, and the loop stops at the first card below the bottom edge.
    const auto first = std::lower_bound(m_rects.cbegin(), m_rects.cend(), exposed.top(),
                                        [](const QRect &r, int y) { return r.bottom() < y; });
    for (auto it = first; it != m_rects.cend() && it->top() <= exposed.bottom(); ++it) {
        const int index = int(it - m_rects.cbegin());
        // The model may already hold fewer tasks than the last relayout, so painting stops when it
        // runs out of tasks.
        if (index >= tasks.size())
            break;
        const Task &task = tasks.at(index);
        // Hover highlights a card anywhere, while the keyboard choice highlights one only while
        // the list has focus.
        const bool highlighted = index == m_hover || (index == m_current && hasFocus());
        m_painter.paint(painter, *it, task, highlighted, task.id == m_faded, now);
    }
}

void TaskCardList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Card heights depend only on the width, so a change in height alone keeps the current layout.
    if (m_rects.isEmpty() || m_rects.first().width() != width())
        relayout();
}

void TaskCardList::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = cardAt(pos);
    // Returns early on a press between cards.
    if (index < 0) {
        // Empty space: let the board pan.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    setCurrentIndex(index);
    // A right click opens the menu where the pointer is and does not start press tracking.
    if (event->button() == Qt::RightButton) {
        Q_EMIT cardMenuRequested(taskIdAt(index), event->globalPosition().toPoint());
        return;
    }
    // Other buttons are ignored so that the parent can see them.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressIndex = index;
    m_pressPos = pos;
}

void TaskCardList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Without a press the move only updates hover, which works because mouse tracking is on.
    if (m_pressIndex < 0) {
        const int hover = cardAt(pos);
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        m_pressIndex = -1; // the release went elsewhere
        return;
    }
    // Example: a move 3 px right and 2 px down has a Manhattan length of 5, which reaches
    // kDragThresholdPx and starts the drag; 4 px in total still counts as a click.
    if ((pos - m_pressPos).manhattanLength() < kDragThresholdPx)
        return;
    // From here on the board owns the drag; this list sees no release.
    const int pressed = std::exchange(m_pressIndex, -1);
    const QRect card = m_rects.value(pressed);
    Q_EMIT dragStarted(taskIdAt(pressed), QRect(mapToGlobal(card.topLeft()), card.size()),
                       mapToGlobal(m_pressPos), event->globalPosition().toPoint());
}

void TaskCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(m_pressIndex, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton)
        return;
    // A release counts as a click only over the card that was pressed.
    if (cardAt(event->position().toPoint()) == pressed)
        Q_EMIT cardActivated(taskIdAt(pressed));
}

void TaskCardList::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_rects.size());
    switch (event->key()) {
    case Qt::Key_Down:
        // Down from -1 chooses card 0, and it stays on the last card. Up stays on card 0. With no
        // cards both keys give -1, and Enter then finds no task and does nothing.
        setCurrentIndex(qMin(count - 1, m_current + 1));
        return;
    case Qt::Key_Up:
        setCurrentIndex(qMax(count > 0 ? 0 : -1, m_current - 1));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateCard(m_current);
        return;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // F10 opens the menu only together with Shift; a bare F10 falls through to QWidget.
        if (m_current >= 0 && (event->key() == Qt::Key_Menu || event->modifiers() & Qt::ShiftModifier)) {
            openCardMenu(m_current);
            return;
        }
        break;
    default:
        break;
    }
    // Unhandled keys go to QWidget so that they reach the parent.
    QWidget::keyPressEvent(event);
}

void TaskCardList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tabbing in chooses the first card, so the keys have something to act on.
    if (m_current < 0 && !m_rects.isEmpty())
        setCurrentIndex(0);
    else
        announceCurrent();
}

void TaskCardList::leaveEvent(QEvent *event)
{
    // Clears the hover highlight, since no mouse move arrives after the pointer leaves the widget.
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

} // namespace Projects

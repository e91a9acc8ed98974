#include "calendar/calendargrid.h"

#include "calendar/gridaccessible.h"
#include "common/theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace Calendars {

CalendarGrid::CalendarGrid(CalendarController *controller, QWidget *parent)
    : QAbstractScrollArea(parent), m_controller(controller)
{
    GridAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    connect(controller, &CalendarController::entriesChanged, this, &CalendarGrid::relayout);
    connect(controller, &CalendarController::dateChanged, this, [this] {
        m_focused = -1;
        relayout();
    });
}

CalendarGrid::~CalendarGrid()
{
    dropAccessibleChildren();
}

QAccessibleInterface *CalendarGrid::accessibleChild(int index,
                                                    const std::function<QAccessibleInterface *()> &make) const
{
    const auto found = m_accessibleChildren.constFind(index);
    if (found != m_accessibleChildren.cend())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface *child = make();
    m_accessibleChildren.insert(index, QAccessible::registerAccessibleInterface(child));
    return child;
}

void CalendarGrid::dropAccessibleChildren()
{
    for (const QAccessible::Id id : std::as_const(m_accessibleChildren))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleChildren.clear();
}

int CalendarGrid::scrollOffset() const
{
    return verticalScrollBar()->value();
}

QRect CalendarGrid::visibleRect(const GridItem &item) const
{
    return item.scrolls ? item.rect.translated(0, headerHeight() - scrollOffset()) : item.rect;
}

void CalendarGrid::relayout()
{
    dropAccessibleChildren();
    m_items.clear();
    const int scrolled = layoutItems(m_items, viewport()->size());
    const int room = viewport()->height() - headerHeight();
    verticalScrollBar()->setPageStep(qMax(1, room));
    verticalScrollBar()->setRange(0, qMax(0, scrolled - room));
    if (m_focused >= m_items.size())
        m_focused = -1;
    setAccessibleName(gridName());
    viewport()->update();
    Q_EMIT itemsChanged();
}

void CalendarGrid::scrollToContentY(int y)
{
    verticalScrollBar()->setValue(y);
}

void CalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    paintGrid(painter);
    paintFocus(painter);
}

void CalendarGrid::paintFocus(QPainter &painter)
{
    if (!hasFocus() || m_focused < 0 || m_focused >= m_items.size())
        return;
    painter.save();
    painter.setClipping(false);
    painter.setPen(QPen(QColor(QStringLiteral("#93c5fd")), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(visibleRect(m_items[m_focused])).adjusted(1, 1, -1, -1), 4, 4);
    painter.restore();
}

void CalendarGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CalendarGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

int CalendarGrid::itemAt(const QPoint &pos) const
{
    // Entries and "+N more" lie on top of their cells: they win.
    int cell = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        const GridItem &item = m_items[i];
        if (item.scrolls && pos.y() < headerHeight())
            continue;
        if (!visibleRect(item).contains(pos))
            continue;
        if (item.kind == GridItem::Kind::Entry || item.kind == GridItem::Kind::More)
            return i;
        cell = i;
    }
    return cell;
}

void CalendarGrid::activateItem(int index, const QPoint &)
{
    if (index < 0 || index >= m_items.size())
        return;
    const GridItem item = m_items[index];
    switch (item.kind) {
    case GridItem::Kind::Entry:
        Q_EMIT entryActivated(item.shown);
        break;
    case GridItem::Kind::More:
        Q_EMIT moreRequested(item.date);
        break;
    case GridItem::Kind::Cell:
        Q_EMIT newEventRequested(item.date, std::nullopt);
        break;
    case GridItem::Kind::Hour:
        Q_EMIT newEventRequested(item.date, item.hour);
        break;
    }
}

void CalendarGrid::requestMenu(int index, const QPoint &globalPos)
{
    if (index < 0 || index >= m_items.size())
        return;
    const GridItem item = m_items[index];
    if (item.kind == GridItem::Kind::Entry && entryMenus())
        Q_EMIT entryMenuRequested(item.shown, globalPos);
    else if (item.kind == GridItem::Kind::Cell)
        Q_EMIT cellMenuRequested(item.date, globalPos);
}

void CalendarGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = itemAt(pos);
    if (index < 0)
        return;
    // A click on a day also makes it the day the keyboard works on; it does
    // not move the shown period (the grid would jump under the pointer).
    const QPoint global = viewport()->mapToGlobal(pos);
    if (event->button() == Qt::RightButton)
        requestMenu(index, global);
    else if (event->button() == Qt::LeftButton)
        activateItem(index, global);
}

QList<int> CalendarGrid::focusableOnCurrentDate() const
{
    QList<int> list;
    for (int i = 0; i < m_items.size(); ++i) {
        const GridItem &item = m_items[i];
        if ((item.kind == GridItem::Kind::Entry || item.kind == GridItem::Kind::More) &&
            item.date == m_controller->currentDate())
            list << i;
    }
    return list;
}

void CalendarGrid::setFocusedItem(int index)
{
    m_focused = index;
    viewport()->update();
    if (index >= 0) {
        const QRect rect = m_items[index].rect;
        if (m_items[index].scrolls)
            verticalScrollBar()->setValue(
                qBound(rect.bottom() - verticalScrollBar()->pageStep(), scrollOffset(), rect.top()));
        const int child = GridAccessible::childIndexOf(this, index);
        if (child >= 0 && QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

bool CalendarGrid::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        const QList<int> order = focusableOnCurrentDate();
        const qsizetype at = order.indexOf(m_focused);
        const qsizetype target = at < 0 ? (next ? 0 : order.size() - 1) : at + (next ? 1 : -1);
        if (target >= 0 && target < order.size()) {
            setFocusedItem(order[target]);
            return true;
        }
        setFocusedItem(-1);
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void CalendarGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CalendarGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CalendarGrid::keyPressEvent(QKeyEvent *event)
{
    const QDate current = m_controller->currentDate();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Left:
        m_controller->setCurrentDate(current.addDays(-1));
        return;
    case Qt::Key_Right:
        m_controller->setCurrentDate(current.addDays(1));
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int sign = event->key() == Qt::Key_Up ? -1 : 1;
        if (verticalStepDays() > 0)
            m_controller->setCurrentDate(current.addDays(sign * verticalStepDays()));
        else
            verticalScrollBar()->triggerAction(sign < 0 ? QAbstractSlider::SliderSingleStepSub
                                                        : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    case Qt::Key_PageUp:
        m_controller->step(-1);
        return;
    case Qt::Key_PageDown:
        m_controller->step(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focused >= 0)
            activateItem(m_focused, viewport()->mapToGlobal(visibleRect(m_items[m_focused]).center()));
        else
            Q_EMIT newEventRequested(current, keyboardHour());
        return;
    case Qt::Key_Menu:
        break;
    case Qt::Key_F10:
        if (!(event->modifiers() & Qt::ShiftModifier))
            return QAbstractScrollArea::keyPressEvent(event);
        break;
    case Qt::Key_T:
        if (plain) {
            m_controller->goToday();
            return;
        }
        return QAbstractScrollArea::keyPressEvent(event);
    case Qt::Key_N:
        if (plain) {
            Q_EMIT newEventRequested(current, keyboardHour());
            return;
        }
        return QAbstractScrollArea::keyPressEvent(event);
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    // The menu of the focused entry, or of the current day's cell.
    int index = m_focused;
    if (index < 0) {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i].kind == GridItem::Kind::Cell && m_items[i].date == current)
                index = i;
        }
    }
    if (index >= 0)
        requestMenu(index, viewport()->mapToGlobal(visibleRect(m_items[index]).center()));
}

} // namespace Calendars

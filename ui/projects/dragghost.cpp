/*
 * showFor keeps a copy of the task, sizes the ghost to the compact card height for the given width
 * and raises it above its siblings. paintEvent draws that compact card at 0.95 opacity.
 */
#include "projects/dragghost.h"

#include <QPainter>

namespace Projects {

DragGhost::DragGhost(QWidget *parent) : QWidget(parent), m_painter(font())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DragGhost::showFor(const Task &task, int width)
{
    m_task = task;
    resize(m_painter.compactSize(width));
    show();
    raise();
    update();
}

void DragGhost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(0.95);
    m_painter.paintCompact(painter, rect(), m_task);
}

} // namespace Projects

#pragma once

#include "projects/records.h"
#include "projects/taskcardpainter.h"

#include <QWidget>

namespace Projects {

// The compact copy of a dragged card (title and priority chip) that follows
// the pointer; it never takes mouse events.
class DragGhost final : public QWidget
{
    Q_OBJECT
public:
    explicit DragGhost(QWidget *parent);
    void showFor(const Task &task, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskCardPainter m_painter;
    Task m_task;
};

} // namespace Projects

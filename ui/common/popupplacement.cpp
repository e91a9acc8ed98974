#include "common/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace Common {

QPoint popupPosition(const QSize &size, const QRect &anchor, const QRect &area)
{
    int y = anchor.bottom() + 1;
    if (y + size.height() > area.bottom() + 1 && anchor.top() - size.height() >= area.top())
        y = anchor.top() - size.height();
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    int x = std::min(anchor.left(), area.right() + 1 - size.width());
    x = std::max(area.left(), x);
    return {x, y};
}

QPoint popupPositionOnScreen(const QWidget *popup, const QRect &anchor)
{
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = popup->screen();
    const QSize size = popup->testAttribute(Qt::WA_Resized) ? popup->size() : popup->sizeHint();
    return popupPosition(size, anchor, screen ? screen->availableGeometry() : QRect());
}

} // namespace Common

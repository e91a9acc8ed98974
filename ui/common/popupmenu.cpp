#include "common/popupmenu.h"

#include "common/popupplacement.h"
#include "common/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace Common {

namespace {

const char kDangerProperty[] = "qnDanger";

} // namespace

PopupMenu::PopupMenu(QWidget *parent) : QMenu(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

QAction *PopupMenu::addDangerAction(const QString &text)
{
    QAction *action = addAction(text);
    action->setProperty(kDangerProperty, true);
    return action;
}

bool PopupMenu::isDanger(const QAction *action)
{
    return action && action->property(kDangerProperty).toBool();
}

void PopupMenu::openAt(const QPoint &globalPos)
{
    popup(globalPos);
}

void PopupMenu::openBelow(QWidget *anchor)
{
    // Right edges aligned below the button, flipped above it or shifted
    // when the screen ends first.
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect alignedRight(button.right() + 1 - sizeHint().width(), button.top(), sizeHint().width(),
                             button.height());
    popup(popupPositionOnScreen(this, alignedRight));
}

void PopupMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && activeAction()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&enter);
        return;
    }
    QMenu::keyPressEvent(event);
}

void PopupMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    // The theme's style sheet sets every menu item's text colour, over any
    // palette an item is given; so danger items are tinted after drawing.
    // "Darken" keeps the darker of each channel: light text and icons turn
    // the danger red while the dark background (plain or highlighted) stays.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    const QColor danger(QLatin1String(Colors::kDanger));
    for (QAction *action : actions()) {
        if (isDanger(action) && action->isVisible())
            painter.fillRect(actionGeometry(action), danger);
    }
}

} // namespace Common

#include "common/popupmenu.h"

#include "common/popupplacement.h"

#include <QKeyEvent>
#include <QStyleOptionMenuItem>

namespace Common {

namespace {

const char kDangerProperty[] = "qnDanger";
const QColor kDangerColor(0xf8, 0x71, 0x71);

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

void PopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (isDanger(action)) {
        for (const auto role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
            option->palette.setColor(role, kDangerColor);
    }
}

} // namespace Common

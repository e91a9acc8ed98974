#pragma once

#include <QMenu>

namespace Common {

// The small action menus of cards, rows and columns. A QMenu, so screen
// readers list it and its items; Enter, Return or Space chooses the active
// item; Escape or a click elsewhere closes it. `addDangerAction` draws its
// item in red for destructive actions.
class PopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);

    QAction *addDangerAction(const QString &text);
    static bool isDanger(const QAction *action);

    // Opens at the pointer (or at `globalPos` when given) without blocking.
    void openAt(const QPoint &globalPos);
    // Opens below `anchor`, as the menu of a "⋯" button.
    void openBelow(QWidget *anchor);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Space chooses the active item as Enter does (buttons taught users both).
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Common

#pragma once

#include <QMenu>

namespace Common {

// The small action menus of cards, rows and columns. Escape or a click
// elsewhere closes them (QMenu's own behaviour); `addDangerAction` draws its
// item in red for destructive actions.
class PopupMenu final : public QMenu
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
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

} // namespace Common

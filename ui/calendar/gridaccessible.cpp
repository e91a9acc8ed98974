#include "calendar/gridaccessible.h"

#include "calendar/calendargrid.h"
#include "calendar/entrytext.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace Calendars::GridAccessible {

namespace {

bool isChildItem(const GridItem &item)
{
    return item.kind == GridItem::Kind::Entry || item.kind == GridItem::Kind::More;
}

// The item indexes that are accessible children, in order.
QList<int> childItems(const CalendarGrid *grid)
{
    QList<int> list;
    const QList<GridItem> &items = grid->items();
    for (int i = 0; i < items.size(); ++i) {
        if (isChildItem(items[i]))
            list << i;
    }
    return list;
}

class ItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ItemAccessible(CalendarGrid *grid, int itemIndex) : m_grid(grid), m_item(itemIndex) {}

    bool isValid() const override { return m_grid && m_item < m_grid->items().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        const GridItem &item = m_grid->items()[m_item];
        if (item.kind == GridItem::Kind::More)
            return QStringLiteral("+%1 more, %2").arg(item.more).arg(Texts::longDate(item.date));
        return EntryText::accessibleName(item.shown);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        if (!isValid())
            s.invalid = true;
        else if (m_grid->hasFocus() && m_grid->focusedItem() == m_item)
            s.focused = true;
        return s;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect local = m_grid->visibleRect(m_grid->items()[m_item]);
        return QRect(m_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Return")}; }
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            m_grid->activateItem(m_item, rect().center());
    }

private:
    QPointer<CalendarGrid> m_grid;
    int m_item;
};

class GridAccessibleInterface final : public QAccessibleWidget
{
public:
    explicit GridAccessibleInterface(CalendarGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    CalendarGrid *grid() const { return static_cast<CalendarGrid *>(widget()); }

    int childCount() const override { return int(childItems(grid()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<int> items = childItems(grid());
        if (index < 0 || index >= items.size())
            return nullptr;
        return grid()->accessibleChild(
            items[index], [this, item = items[index]] { return new ItemAccessible(grid(), item); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<int> items = childItems(grid());
        for (int i = 0; i < items.size(); ++i) {
            if (this->child(i) == child)
                return i;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<int> items = childItems(grid());
        for (int i = 0; i < items.size(); ++i) {
            QAccessibleInterface *candidate = child(i);
            if (candidate && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const int focused = grid()->focusedItem();
        const int index = childIndexOf(grid(), focused);
        return index >= 0 ? child(index) : nullptr;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<CalendarGrid *>(object))
        return new GridAccessibleInterface(grid);
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

int childIndexOf(const CalendarGrid *grid, int itemIndex)
{
    if (itemIndex < 0)
        return -1;
    return int(childItems(grid).indexOf(itemIndex));
}

} // namespace Calendars::GridAccessible

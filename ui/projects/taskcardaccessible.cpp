/*
 * Makes the painted cards of a TaskCardList visible to screen readers. A factory, installed once,
 * gives every TaskCardList a TaskCardListAccessible. That list interface creates one
 * TaskCardAccessible per card position only when a child is first asked for, registers it with
 * QAccessible and deletes them all when it is destroyed. A card interface stores only its list and
 * its position. It reads the task, rectangle and state again from the list and the BoardModel on
 * every query, so it follows relayouts and model changes without being rebuilt. cardDescription
 * builds the spoken description from a task, its column name and the current time.
 */
#include "projects/taskcardaccessible.h"

#include "common/clock.h"
#include "common/priority.h"
#include "projects/boardmodel.h"
#include "projects/duedate.h"
#include "projects/taskcardlist.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

namespace Projects {

namespace {

QString tr(const char *text)
{
    // The fixed context "Projects::TaskCard" files these strings under that name for the
    // translators, not under this anonymous namespace.
    return QCoreApplication::translate("Projects::TaskCard", text);
}

// One card: valid while its list shows a card at `index`.
class TaskCardAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TaskCardAccessible(TaskCardList *list, int index) : m_list(list), m_index(index) {}

    // An interface outlives its card when the column shrinks, so validity is checked on each
    // query: the QPointer must still hold the list, and the list must still lay out a rectangle at
    // this position.
    bool isValid() const override { return m_list && m_index < m_list->cardRects().size(); }
    // Cards are not QObjects; a card is known only by the id the registry gave its interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    // Only Name and Description carry text. Both are read from the model at the moment of the
    // query, so a task that was moved, renamed or became overdue is spoken as it is now.
    QString text(QAccessible::Text kind) const override
    {
        const Task *task = this->task();
        if (!task)
            return {};
        if (kind == QAccessible::Name)
            return task->title;
        if (kind == QAccessible::Description) {
            // The column name comes from the model by the list's column id; if the lookup finds no
            // column, the description simply starts without a name.
            const ProjectColumn *column = m_list->model().column(m_list->columnId());
            return cardDescription(*task, column ? column->name : QString(), Common::Clock::now());
        }
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect card = m_list->cardRects().at(m_index);
        // Only the top-left corner needs mapping to screen coordinates; the size is the same in
        // both.
        return QRect(m_list->mapToGlobal(card.topLeft()), card.size());
    }

    // Follows the list's own rules: the chosen card is selected, and it is focused only while the
    // list has keyboard focus, the same test announceCurrent uses before it sends a Focus event.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        if (!isValid() || !m_list->isVisible())
            state.invisible = true;
        const bool current = m_list && m_list->currentIndex() == m_index;
        state.selected = current;
        state.focused = current && m_list->hasFocus();
        return state;
    }

    // Only the action interface is offered; every other interface type gets nullptr.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    // pressAction and showMenuAction are the standard action names of QAccessibleActionInterface.
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    QString localizedActionDescription(const QString &action) const override
    {
        if (action == pressAction())
            return tr("Open details");
        if (action == showMenuAction())
            return tr("Show the card's menu");
        return {};
    }
    // Validity is checked again because the list may have shrunk since the screen reader fetched
    // this interface; the list also maps the index to a task id and ignores positions that have no
    // task.
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        if (action == pressAction())
            m_list->activateCard(m_index);
        else if (action == showMenuAction())
            m_list->openCardMenu(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The model's task list and the list's rectangles can differ in size until the list next
    // relayouts, so the index is checked against both.
    const Task *task() const
    {
        if (!isValid())
            return nullptr;
        const QList<Task> &tasks = m_list->model().tasksIn(m_list->columnId());
        return m_index < tasks.size() ? &tasks.at(m_index) : nullptr;
    }

    QPointer<TaskCardList> m_list;
    int m_index;
};

// The list: its cards are its children, one interface per position, kept
// for as long as the list lives (the registry owns them).
class TaskCardListAccessible final : public QAccessibleWidget
{
public:
    explicit TaskCardListAccessible(TaskCardList *list) : QAccessibleWidget(list, QAccessible::List) {}

    ~TaskCardListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Counts laid-out cards, not model tasks, so the count matches what is painted.
    int childCount() const override { return int(list()->cardRects().size()); }

    // Interfaces are created for every position up to index, so the cached id at position i always
    // belongs to card i. Example: a first call child(2) with an empty cache creates cards 0, 1 and
    // 2 and returns card 2.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (m_children.size() <= index) {
            auto *card = new TaskCardAccessible(list(), int(m_children.size()));
            m_children.append(QAccessible::registerAccessibleInterface(card));
        }
        return QAccessible::accessibleInterface(m_children.at(index));
    }

    // A cached interface whose position is past the current card count reports -1, the same as one
    // that is not a child at all.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (qsizetype i = 0; i < m_children.size(); ++i) {
            if (QAccessible::accessibleInterface(m_children.at(i)) == child)
                return int(i) < childCount() ? int(i) : -1;
        }
        return -1;
    }

    // cardAt returns -1 for gaps and empty space, and child(-1) turns that into nullptr.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(list()->cardAt(list()->mapFromGlobal(QPoint(x, y))));
    }

private:
    TaskCardList *list() const { return static_cast<TaskCardList *>(widget()); }

    // Mutable because child() is const but grows the cache.
    mutable QList<QAccessible::Id> m_children;
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Other objects get nullptr, so Qt goes on to its other factories.
    if (auto *list = qobject_cast<TaskCardList *>(object))
        return new TaskCardListAccessible(list);
    return nullptr;
}

} // namespace

// Parts are left out when they have nothing to say: the column when its name is empty, the due
// text and "overdue" when there is no due date, and the counts when they are zero. Example: one
// comment gives "1 comment", and three give "3 comments".
QString cardDescription(const Task &task, const QString &columnName, const QDateTime &now)
{
    QStringList parts;
    if (!columnName.isEmpty())
        parts << columnName;
    if (!task.completedAt.isEmpty())
        parts << tr("completed");
    parts << tr("%1 priority").arg(Common::priorityFor(task.priority).label);
    const QString due = DueDate::cardText(task.dueDate);
    if (!due.isEmpty()) {
        parts << tr("due %1").arg(due);
        if (DueDate::isOverdue(task.dueDate, now))
            parts << tr("overdue");
    }
    if (task.subtaskCount > 0)
        parts << tr("%1 of %2 subtasks done").arg(task.completedSubtasks).arg(task.subtaskCount);
    if (task.commentCount > 0)
        parts << (task.commentCount == 1 ? tr("1 comment") : tr("%1 comments").arg(task.commentCount));
    return parts.join(QStringLiteral(", "));
}

void installTaskCardAccessibility()
{
    // A function-local static is initialised only once, even when threads race, so the factory is
    // installed on the first call and every later call does nothing.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace Projects

#pragma once

#include "common/modulecontext.h"
#include "projects/boardcontroller.h"
#include "projects/records.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace Projects {

class BoardColumn;
class ColumnDialog;
class DragGhost;
class TaskDetailDialog;
class TaskDialog;
struct TaskForm;

// A project's board (page "project"): header, the columns side by side with
// their cards, the column and task dialogs, the task detail dialog, card
// drag and drop and sideways scrolling by wheel, panning and scrollbar.
class BoardView final : public QWidget
{
    Q_OBJECT
public:
    BoardView(const Common::ModuleContext &context, QString projectId, QWidget *parent = nullptr);

    bool isLoading() const { return m_controller.isLoading(); }
    bool projectFound() const { return m_controller.project().has_value(); }
    BoardModel &model() { return m_controller.model(); }
    BoardController &controller() { return m_controller; }
    BoardColumn *columnWidget(const QString &columnId) const;
    QScrollArea *scrollArea() const { return m_scroll; }
    TaskDetailDialog *detailDialog() const;
    TaskDialog *taskDialog() const;
    ColumnDialog *columnDialog() const;
    bool isPanning() const { return m_pan.active; }

    void openTaskDetails(const QString &taskId);
    void openNewTaskDialog(const QString &columnId);
    void openEditTaskDialog(const Task &task);
    void openNewColumnDialog();
    void openEditColumnDialog(const QString &columnId);
    // Moves a card to the end of another column and stores it, as a drop
    // there would; the keyboard's way to move cards (card menu "Move to").
    void moveTaskToColumn(const QString &taskId, const QString &columnId);

Q_SIGNALS:
    void loaded();
    void tasksReloaded();
    // A dropped or moved card has been stored (with its completion stamp).
    void taskMoveStored(const QString &taskId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // While a card is dragged the board holds the pointer and the keyboard.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct CardDrag
    {
        QString taskId;
        QString originColumn;
        int originIndex = -1;
        QPoint grabOffset;
        QSize size;
        int sameColumnIndex = -1;
    };
    struct Pan
    {
        bool active = false;
        bool pressed = false;
        Qt::MouseButton button = Qt::NoButton;
        QPoint start;
        int startValue = 0;
    };
    struct DropTarget
    {
        QString columnId;
        int cardIndex = -1; // -1: the column's free area
    };

    QWidget *buildHeader();
    void rebuildColumns();
    // Scrolls until the last column shows whole (the row may still grow).
    void revealLastColumn();
    void applyReveal();
    void showCardMenu(const QString &taskId, const QPoint &globalPos);
    void wireColumn(BoardColumn *column);

    void beginCardDrag(const QString &taskId, const QRect &cardRect, const QPoint &pressPos,
                       const QPoint &pointerPos);
    void moveCardDrag(const QPoint &globalPos);
    void dropCard(const QPoint &globalPos);
    void cancelCardDrag();
    void endCardDrag();
    std::optional<DropTarget> nearestTarget(const QRect &dragged) const;
    void setHighlightedColumn(const QString &columnId);
    void setFadedTask(const QString &taskId);

    void showLoaded();
    void createTask(QPointer<TaskDialog> dialog, const QString &columnId, const TaskForm &form);
    QCoro::Task<void> updateTask(QPointer<TaskDialog> dialog, QString taskId, TaskForm form);
    void deleteTask(const Task &task);
    QCoro::Task<void> saveColumn(QPointer<ColumnDialog> dialog, QString columnId, QString name,
                                 QString color);

    Common::ModuleContext m_context;
    BoardController m_controller;
    BoardModel &m_model;

    QStackedWidget *m_pages;
    QLabel *m_name;
    QLabel *m_description;
    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_columnsLayout;
    QList<BoardColumn *> m_columns;
    DragGhost *m_ghost;

    std::optional<CardDrag> m_drag;
    Pan m_pan;
    QString m_highlighted;
    int m_revealRight = -1; // px: where the column to reveal ends in the row
    QPointer<TaskDetailDialog> m_details;
    QPointer<TaskDialog> m_taskDialog;
    QPointer<ColumnDialog> m_columnDialog;
};

} // namespace Projects

#pragma once

#include "dashboard/records.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace Dashboard {

// The tasks of the overdue or upcoming section with their due labels. The
// overdue list has no limit, so its lines are painted, not built as widgets.
class DatedTaskModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { DueLabelRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // `withTime`: the due label keeps the time of day ("Mar 7 14:30").
    void setTasks(const QList<TaskItem> &tasks, bool withTime);
    const TaskItem &task(int row) const { return m_tasks.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole is what a screen reader says: title, project, due label.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<TaskItem> m_tasks;
    QStringList m_dueLabels;
};

// A line: flag in the priority's colour, title, project (dot and name in
// its colour), due label.
class DatedTaskDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeightPx = 30;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list as tall as its lines (the page scrolls, not the list).
class DatedTaskList final : public QListView
{
    Q_OBJECT
public:
    explicit DatedTaskList(const QString &accessibleName, QWidget *parent = nullptr);

    DatedTaskModel *taskModel() const { return m_model; }
    void setTasks(const QList<TaskItem> &tasks, bool withTime);

private:
    DatedTaskModel *m_model;
};

} // namespace Dashboard

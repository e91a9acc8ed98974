#include "dashboard/datedtasklist.h"

#include "common/icons.h"
#include "common/priority.h"
#include "common/theme.h"
#include "dashboard/dashboardrules.h"

#include <QPainter>

namespace Dashboard {

void DatedTaskModel::setTasks(const QList<TaskItem> &tasks, bool withTime)
{
    beginResetModel();
    m_tasks = tasks;
    m_dueLabels.clear();
    m_dueLabels.reserve(tasks.size());
    for (const TaskItem &task : tasks)
        m_dueLabels.append(shortDueLabel(task.dueDate, withTime));
    endResetModel();
}

int DatedTaskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DatedTaskModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TaskItem &task = m_tasks.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        QStringList parts{task.title};
        if (!task.projectName.isEmpty())
            parts.append(task.projectName);
        parts.append(m_dueLabels.at(index.row()));
        return parts.join(QStringLiteral(", "));
    }
    case DueLabelRole:
        return m_dueLabels.at(index.row());
    default:
        return {};
    }
}

void DatedTaskDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DatedTaskModel *>(index.model());
    if (!model)
        return;
    const TaskItem &task = model->task(index.row());
    const QString due = index.data(DatedTaskModel::DueLabelRole).toString();

    painter->save();
    const QRect box = option.rect.adjusted(2, 0, -2, 0);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QColor(QLatin1String(Common::Colors::kAccent)));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const QPixmap flag =
        Common::Icons::pixmap(QStringLiteral("flag"), Common::priorityFor(task.priority).color, 14,
                              painter->device()->devicePixelRatioF());
    const int middle = box.center().y();
    painter->drawPixmap(box.left() + 6, middle - 7, flag);

    const QFontMetrics metrics(option.font);
    const QColor muted(QLatin1String(Common::Colors::kMuted));
    const int dueWidth = metrics.horizontalAdvance(due);
    QRect rest = box.adjusted(28, 0, -8 - dueWidth - 12, 0);
    painter->setPen(muted);
    painter->drawText(QRect(box.right() - 8 - dueWidth, box.top(), dueWidth, box.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, due);

    QString project;
    if (!task.projectName.isEmpty())
        project = QStringLiteral("● ") + task.projectName;
    const int projectWidth = qMin(metrics.horizontalAdvance(project), rest.width() / 2);
    if (projectWidth > 0) {
        painter->setPen(task.projectColor.isEmpty() ? muted : QColor(task.projectColor));
        painter->drawText(QRect(rest.right() - projectWidth, box.top(), projectWidth, box.height()),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(project, Qt::ElideRight, projectWidth));
        rest.setRight(rest.right() - projectWidth - 12);
    }
    painter->setPen(QColor(QLatin1String(Common::Colors::kText)));
    painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(task.title, Qt::ElideRight, rest.width()));
    painter->restore();
}

QSize DatedTaskDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {200, kRowHeightPx};
}

DatedTaskList::DatedTaskList(const QString &accessibleName, QWidget *parent)
    : QListView(parent), m_model(new DatedTaskModel(this))
{
    setModel(m_model);
    setItemDelegate(new DatedTaskDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DatedTaskList::setTasks(const QList<TaskItem> &tasks, bool withTime)
{
    m_model->setTasks(tasks, withTime);
    setFixedHeight(int(tasks.size()) * DatedTaskDelegate::kRowHeightPx);
}

} // namespace Dashboard

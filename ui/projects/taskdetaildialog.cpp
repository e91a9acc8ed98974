#include "projects/taskdetaildialog.h"

#include "common/dateformat.h"
#include "common/focuskeeper.h"
#include "common/guard.h"
#include "common/icons.h"
#include "common/priority.h"
#include "common/theme.h"
#include "projects/duedate.h"
#include "projects/taskdetailcontroller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Projects {

namespace {

QLabel *heading(const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; color: #e2e8f0; }"));
    return label;
}

QToolButton *iconButton(const QString &glyph, const QString &name)
{
    auto *button = new QToolButton;
    button->setText(glyph);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A section heading led by its icon.
QHBoxLayout *withIcon(const QString &icon, QLabel *heading)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *mark = new QLabel;
    mark->setPixmap(
        Common::Icons::pixmap(icon, QColor(Common::Colors::kMuted), 16, heading->devicePixelRatioF()));
    row->addWidget(mark);
    row->addWidget(heading, 1);
    return row;
}

// A delete button drawn with the trash icon, red while pointed at.
QToolButton *trashButton(const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(QStringLiteral("trash"), QColor(Common::Colors::kMuted),
                                        QColor(Common::Colors::kDanger)));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

TaskDetailDialog::TaskDetailDialog(TaskDetailController *controller, QWidget *anchor)
    : Common::ModalDialog(tr("Task Details"), anchor, 560), m_controller(controller),
      m_subtaskHeading(heading()), m_progress(new QProgressBar), m_subtaskRows(new QVBoxLayout),
      m_subtaskField(new QLineEdit), m_addSubtask(new QPushButton(tr("Add"))), m_commentHeading(heading()),
      m_commentRows(new QVBoxLayout), m_commentField(new QPlainTextEdit),
      m_postComment(new QPushButton(tr("Post Comment")))
{
    m_controller->setParent(this);
    const Task &task = m_controller->task();
    QToolButton *edit = iconButton(QStringLiteral("✎"), tr("Edit task"));
    QToolButton *remove = trashButton(tr("Delete task"));
    addTitleButton(edit);
    addTitleButton(remove);
    connect(edit, &QToolButton::clicked, this, [this] {
        const Task task = m_controller->task();
        dismiss();
        Q_EMIT editRequested(task);
    });
    connect(remove, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_controller->task()); });

    // Long threads scroll inside the panel.
    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFocusPolicy(Qt::NoFocus); // its controls are the Tab stops
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(360);
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);

    auto *title = new QLabel(task.title);
    title->setTextFormat(Qt::PlainText); // stored text, never markup
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: 600; }"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title);

    auto *meta = new QHBoxLayout;
    auto *chip = new Common::PriorityChip;
    chip->setPriority(task.priority, true);
    meta->addWidget(chip);
    const QDateTime due = DueDate::parse(task.dueDate);
    if (due.isValid()) {
        auto *calendar = new QLabel;
        calendar->setPixmap(Common::Icons::pixmap(QStringLiteral("calendar-days"),
                                                  QColor(Common::Colors::kMuted), 14, devicePixelRatioF()));
        auto *date = new QLabel(Common::DateFormat::weekdayMonthDayYear(due.date()));
        date->setProperty("role", "muted");
        meta->addWidget(calendar);
        meta->addWidget(date);
    }
    meta->addStretch(1);
    layout->addLayout(meta);

    if (!task.description.isEmpty()) {
        layout->addWidget(heading(tr("Description")));
        auto *description = new QLabel(task.description);
        description->setTextFormat(Qt::PlainText); // stored text, never markup
        description->setWordWrap(true);
        description->setTextInteractionFlags(Qt::TextSelectableByMouse);
        description->setStyleSheet(QStringLiteral("QLabel { color: #cbd5e1; }"));
        layout->addWidget(description);
    }

    layout->addLayout(withIcon(QStringLiteral("square-check"), m_subtaskHeading));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setFixedHeight(8);
    m_progress->setAccessibleName(tr("Subtask progress"));
    layout->addWidget(m_progress);
    m_subtaskRows->setSpacing(6);
    layout->addLayout(m_subtaskRows);
    auto *addRow = new QHBoxLayout;
    m_subtaskField->setPlaceholderText(tr("Add a subtask..."));
    m_subtaskField->setAccessibleName(tr("New subtask"));
    addRow->addWidget(m_subtaskField, 1);
    m_addSubtask->setAccessibleName(tr("Add subtask"));
    addRow->addWidget(m_addSubtask);
    layout->addLayout(addRow);

    layout->addLayout(withIcon(QStringLiteral("message-square"), m_commentHeading));
    m_commentRows->setSpacing(8);
    layout->addLayout(m_commentRows);
    m_commentField->setPlaceholderText(tr("Write a comment..."));
    m_commentField->setAccessibleName(tr("New comment"));
    m_commentField->setTabChangesFocus(true);
    m_commentField->setFixedHeight(QFontMetrics(m_commentField->font()).lineSpacing() * 2 + 20);
    layout->addWidget(m_commentField);
    m_postComment->setProperty("variant", "primary");
    m_postComment->setAccessibleName(m_postComment->text());
    layout->addWidget(m_postComment, 0, Qt::AlignRight);
    layout->addStretch(1);
    scroll->setWidget(content);
    body()->addWidget(scroll);

    const auto refreshButtons = [this] {
        m_addSubtask->setEnabled(!m_subtaskField->text().trimmed().isEmpty());
        m_postComment->setEnabled(!m_commentField->toPlainText().trimmed().isEmpty());
    };
    connect(m_subtaskField, &QLineEdit::textChanged, this, refreshButtons);
    connect(m_commentField, &QPlainTextEdit::textChanged, this, refreshButtons);
    refreshButtons();
    connect(m_addSubtask, &QPushButton::clicked, this, [this] { addSubtask(); });
    // Enter in the subtask field adds; the dialog does not submit otherwise.
    connect(m_subtaskField, &QLineEdit::returnPressed, this, [this] { addSubtask(); });
    connect(m_postComment, &QPushButton::clicked, this, [this] { postComment(); });
    connect(m_controller, &TaskDetailController::subtasksChanged, this, &TaskDetailDialog::rebuildSubtasks);
    connect(m_controller, &TaskDetailController::commentsChanged, this, &TaskDetailDialog::rebuildComments);

    rebuildSubtasks();
    rebuildComments();
}

void TaskDetailDialog::rebuildSubtasks()
{
    // A ticked or removed subtask's row is built anew: focus stays on it (or
    // moves to the new-subtask field when the row is gone).
    const Common::FocusKeeper focus(this);
    clearLayout(m_subtaskRows);
    int done = 0;
    const QList<Subtask> &subtasks = m_controller->subtasks();
    for (const Subtask &subtask : subtasks) {
        done += subtask.completed ? 1 : 0;
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *toggle = new QToolButton;
        toggle->setCheckable(true);
        toggle->setChecked(subtask.completed);
        toggle->setText(subtask.completed ? QStringLiteral("✓") : QString());
        toggle->setFixedSize(20, 20);
        toggle->setFocusPolicy(Qt::StrongFocus);
        toggle->setAccessibleName(subtask.completed ? tr("Mark %1 open").arg(subtask.title)
                                                    : tr("Mark %1 done").arg(subtask.title));
        toggle->setStyleSheet(
            subtask.completed ? QStringLiteral("QToolButton { background-color: #3b82f6; color: white; "
                                               "border-radius: 10px; border: none; padding: 0; }")
                              : QStringLiteral("QToolButton { background: transparent; border-radius: 10px; "
                                               "border: 2px solid #475569; padding: 0; }"));
        const QString id = subtask.id;
        toggle->setObjectName(QStringLiteral("toggle:") + id);
        connect(toggle, &QToolButton::clicked, this, [this, id] { m_controller->toggleSubtask(id); });
        layout->addWidget(toggle);
        auto *title = new QLabel(subtask.title);
        title->setTextFormat(Qt::PlainText); // stored text, never markup
        title->setWordWrap(true);
        title->setStyleSheet(subtask.completed
                                 ? QStringLiteral("QLabel { color: #64748b; text-decoration: line-through; }")
                                 : QStringLiteral("QLabel { color: #e2e8f0; }"));
        layout->addWidget(title, 1);
        QToolButton *remove = iconButton(QStringLiteral("✕"), tr("Remove subtask %1").arg(subtask.title));
        remove->setObjectName(QStringLiteral("remove:") + id);
        connect(remove, &QToolButton::clicked, this, [this, id] { m_controller->removeSubtask(id); });
        layout->addWidget(remove);
        m_subtaskRows->addWidget(row);
    }
    const qsizetype total = subtasks.size();
    m_subtaskHeading->setText(tr(" Subtasks (") + QString::number(done) + QLatin1Char('/') +
                              QString::number(total) + QLatin1Char(')'));
    m_progress->setVisible(total > 0);
    m_progress->setValue(total > 0 ? int(done * 100 / total) : 0);
    orderTabs();
    focus.restore(m_subtaskField);
}

void TaskDetailDialog::rebuildComments()
{
    const Common::FocusKeeper focus(this);
    clearLayout(m_commentRows);
    const QList<TaskComment> &comments = m_controller->comments();
    for (const TaskComment &comment : comments) {
        auto *block = new QFrame;
        block->setObjectName(QStringLiteral("Card"));
        auto *layout = new QHBoxLayout(block);
        layout->setContentsMargins(12, 10, 8, 10);
        auto *text = new QVBoxLayout;
        auto *content = new QLabel(comment.content);
        content->setTextFormat(Qt::PlainText); // stored text, never markup
        content->setWordWrap(true);
        content->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->addWidget(content);
        auto *when = new QLabel(
            Common::DateFormat::monthDayTime12(Common::DateFormat::parseTimestamp(comment.createdAt)));
        when->setStyleSheet(QStringLiteral("QLabel { color: #64748b; font-size: 12px; }"));
        text->addWidget(when);
        layout->addLayout(text, 1);
        QToolButton *remove = trashButton(tr("Delete comment"));
        const QString id = comment.id;
        remove->setObjectName(QStringLiteral("delete:") + id);
        connect(remove, &QToolButton::clicked, this, [this, id] { m_controller->removeComment(id); });
        layout->addWidget(remove, 0, Qt::AlignTop);
        m_commentRows->addWidget(block);
    }
    m_commentHeading->setText(tr(" Comments (") + QString::number(comments.size()) + QLatin1Char(')'));
    orderTabs();
    focus.restore(m_commentField);
}

void TaskDetailDialog::orderTabs()
{
    // Top to bottom: each subtask's toggle and remove button, the new
    // subtask, each comment's delete button, the new comment.
    QList<QWidget *> order{m_scroll};
    const auto addRowButtons = [&order](QVBoxLayout *rows) {
        for (int i = 0; i < rows->count(); ++i) {
            if (QWidget *row = rows->itemAt(i)->widget())
                for (QToolButton *button : row->findChildren<QToolButton *>())
                    order.append(button);
        }
    };
    addRowButtons(m_subtaskRows);
    order << m_subtaskField << m_addSubtask;
    addRowButtons(m_commentRows);
    order << m_commentField << m_postComment;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

const Task &TaskDetailDialog::task() const
{
    return m_controller->task();
}

QCoro::Task<void> TaskDetailDialog::addSubtask()
{
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    const bool added = co_await m_controller->addSubtask(m_subtaskField->text());
    if (guard && added) {
        // The Add button is disabled with the field empty: typing goes on.
        m_subtaskField->clear();
        m_subtaskField->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<void> TaskDetailDialog::postComment()
{
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    const bool posted = co_await m_controller->postComment(m_commentField->toPlainText());
    if (guard && posted) {
        m_commentField->clear();
        m_commentField->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace Projects

#include "projects/taskdetaildialog.h"

#include "common/dateformat.h"
#include "common/guard.h"
#include "common/icons.h"
#include "common/priority.h"
#include "common/theme.h"
#include "projects/duedate.h"
#include "projects/taskdetailstore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTaskDetails, "quillnest.projects.details")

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
    mark->setPixmap(Common::Icons::pixmap(icon, QColor(Common::Colors::kMuted), 16, heading->devicePixelRatioF()));
    row->addWidget(mark);
    row->addWidget(heading, 1);
    return row;
}

// A delete button drawn with the trash icon, red while pointed at.
QToolButton *trashButton(const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Common::Icons::icon(QStringLiteral("trash"), QColor(Common::Colors::kMuted), QColor(Common::Colors::kDanger)));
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

TaskDetailDialog::TaskDetailDialog(Db::Database &db, QString userId, const Task &task, QWidget *anchor)
    : Common::ModalDialog(tr("Task Details"), anchor, 560),
      m_db(db),
      m_userId(std::move(userId)),
      m_task(task),
      m_subtaskHeading(heading()),
      m_progress(new QProgressBar),
      m_subtaskRows(new QVBoxLayout),
      m_subtaskField(new QLineEdit),
      m_addSubtask(new QPushButton(tr("Add"))),
      m_commentHeading(heading()),
      m_commentRows(new QVBoxLayout),
      m_commentField(new QPlainTextEdit),
      m_postComment(new QPushButton(tr("Post Comment")))
{
    QToolButton *edit = iconButton(QStringLiteral("✎"), tr("Edit task"));
    QToolButton *remove = trashButton(tr("Delete task"));
    addTitleButton(edit);
    addTitleButton(remove);
    connect(edit, &QToolButton::clicked, this, [this] {
        const Task task = m_task;
        dismiss();
        Q_EMIT editRequested(task);
    });
    connect(remove, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_task); });

    // Long threads scroll inside the panel.
    auto *scroll = new QScrollArea;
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
        calendar->setPixmap(Common::Icons::pixmap(QStringLiteral("calendar-days"), QColor(Common::Colors::kMuted), 14,
                                                  devicePixelRatioF()));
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

    rebuildSubtasks();
    rebuildComments();
}

void TaskDetailDialog::rebuildSubtasks()
{
    clearLayout(m_subtaskRows);
    int done = 0;
    for (const Subtask &subtask : std::as_const(m_subtasks)) {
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
        toggle->setStyleSheet(subtask.completed
                                  ? QStringLiteral("QToolButton { background-color: #3b82f6; color: white; "
                                                   "border-radius: 10px; border: none; padding: 0; }")
                                  : QStringLiteral("QToolButton { background: transparent; border-radius: 10px; "
                                                   "border: 2px solid #475569; padding: 0; }"));
        const QString id = subtask.id;
        connect(toggle, &QToolButton::clicked, this, [this, id] { toggleSubtask(id); });
        layout->addWidget(toggle);
        auto *title = new QLabel(subtask.title);
        title->setTextFormat(Qt::PlainText); // stored text, never markup
        title->setWordWrap(true);
        title->setStyleSheet(subtask.completed
                                 ? QStringLiteral("QLabel { color: #64748b; text-decoration: line-through; }")
                                 : QStringLiteral("QLabel { color: #e2e8f0; }"));
        layout->addWidget(title, 1);
        QToolButton *remove = iconButton(QStringLiteral("✕"), tr("Remove subtask %1").arg(subtask.title));
        connect(remove, &QToolButton::clicked, this, [this, id] { removeSubtask(id); });
        layout->addWidget(remove);
        m_subtaskRows->addWidget(row);
    }
    const qsizetype total = m_subtasks.size();
    m_subtaskHeading->setText(tr(" Subtasks (") + QString::number(done) + QLatin1Char('/')
                              + QString::number(total) + QLatin1Char(')'));
    m_progress->setVisible(total > 0);
    m_progress->setValue(total > 0 ? int(done * 100 / total) : 0);
}

void TaskDetailDialog::rebuildComments()
{
    clearLayout(m_commentRows);
    for (const TaskComment &comment : std::as_const(m_comments)) {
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
        auto *when =
            new QLabel(Common::DateFormat::monthDayTime12(Common::DateFormat::parseTimestamp(comment.createdAt)));
        when->setStyleSheet(QStringLiteral("QLabel { color: #64748b; font-size: 12px; }"));
        text->addWidget(when);
        layout->addLayout(text, 1);
        QToolButton *remove = trashButton(tr("Delete comment"));
        const QString id = comment.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { removeComment(id); });
        layout->addWidget(remove, 0, Qt::AlignTop);
        m_commentRows->addWidget(block);
    }
    m_commentHeading->setText(tr(" Comments (") + QString::number(m_comments.size())
                              + QLatin1Char(')'));
}

QCoro::Task<void> TaskDetailDialog::load()
{
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    QList<Subtask> subtasks;
    QList<TaskComment> comments;
    try {
        TaskDetailStore store(m_db);
        auto subtaskLoad = store.listSubtasks(m_task.id);
        auto commentLoad = store.listComments(m_task.id);
        subtasks = co_await std::move(subtaskLoad);
        comments = co_await std::move(commentLoad);
    } catch (const std::exception &e) {
        // Either failing leaves both lists empty.
        subtasks.clear();
        comments.clear();
        qCInfo(lcTaskDetails).noquote() << "loading task details failed:" << e.what();
    }
    if (!guard)
        co_return;
    m_subtasks = subtasks;
    m_comments = comments;
    rebuildSubtasks();
    rebuildComments();
    m_loaded = true;
    Q_EMIT loaded();
}

QCoro::Task<void> TaskDetailDialog::addSubtask()
{
    const QString title = m_subtaskField->text();
    if (title.trimmed().isEmpty())
        co_return;
    const auto busy = m_busy.tryBegin(QStringLiteral("add-subtask"));
    if (!busy)
        co_return;
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    std::optional<Subtask> created;
    try {
        TaskDetailStore store(m_db);
        created = co_await store.createSubtask(m_task.id, title);
    } catch (const std::exception &e) {
        qCInfo(lcTaskDetails).noquote() << "adding subtask failed:" << e.what();
    }
    if (!guard || !created)
        co_return;
    m_subtaskField->clear();
    m_subtasks.append(*created);
    rebuildSubtasks();
    Q_EMIT countsChanged(m_task.id, 1, 0, 0);
}

QCoro::Task<void> TaskDetailDialog::toggleSubtask(QString subtaskId)
{
    const auto it = std::find_if(m_subtasks.cbegin(), m_subtasks.cend(),
                                 [&](const Subtask &s) { return s.id == subtaskId; });
    if (it == m_subtasks.cend())
        co_return;
    // The new state comes from the list, so a second click must wait until
    // the first one's write is stored and shown.
    const auto busy = m_busy.tryBegin(QStringLiteral("subtask:") + subtaskId);
    if (!busy)
        co_return;
    const bool completed = !it->completed;
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    bool stored = true;
    try {
        TaskDetailStore store(m_db);
        co_await store.updateSubtask(subtaskId, completed, std::nullopt);
    } catch (const std::exception &e) {
        stored = false;
        qCInfo(lcTaskDetails).noquote() << "toggling subtask failed:" << e.what();
    }
    if (!guard || !stored)
        co_return;
    for (Subtask &subtask : m_subtasks) {
        if (subtask.id == subtaskId)
            subtask.completed = completed;
    }
    rebuildSubtasks();
    Q_EMIT countsChanged(m_task.id, 0, completed ? 1 : -1, 0);
}

QCoro::Task<void> TaskDetailDialog::removeSubtask(QString subtaskId)
{
    const auto busy = m_busy.tryBegin(QStringLiteral("subtask:") + subtaskId);
    if (!busy)
        co_return;
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    bool stored = true;
    try {
        TaskDetailStore store(m_db);
        co_await store.deleteSubtask(subtaskId);
    } catch (const std::exception &e) {
        stored = false;
        qCInfo(lcTaskDetails).noquote() << "removing subtask failed:" << e.what();
    }
    if (!guard || !stored)
        co_return;
    const auto it = std::find_if(m_subtasks.begin(), m_subtasks.end(),
                                 [&](const Subtask &s) { return s.id == subtaskId; });
    if (it == m_subtasks.end())
        co_return;
    const bool wasCompleted = it->completed;
    m_subtasks.erase(it);
    rebuildSubtasks();
    Q_EMIT countsChanged(m_task.id, -1, wasCompleted ? -1 : 0, 0);
}

QCoro::Task<void> TaskDetailDialog::postComment()
{
    const QString content = m_commentField->toPlainText();
    if (content.trimmed().isEmpty())
        co_return;
    const auto busy = m_busy.tryBegin(QStringLiteral("post-comment"));
    if (!busy)
        co_return;
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    std::optional<TaskComment> created;
    try {
        TaskDetailStore store(m_db);
        created = co_await store.createComment(m_task.id, m_userId, content);
    } catch (const std::exception &e) {
        qCInfo(lcTaskDetails).noquote() << "posting comment failed:" << e.what();
    }
    if (!guard || !created)
        co_return;
    m_commentField->clear();
    m_comments.append(*created);
    rebuildComments();
    Q_EMIT countsChanged(m_task.id, 0, 0, 1);
}

QCoro::Task<void> TaskDetailDialog::removeComment(QString commentId)
{
    const Common::ViewGuard<TaskDetailDialog> guard(this);
    bool stored = true;
    try {
        TaskDetailStore store(m_db);
        co_await store.deleteComment(commentId);
    } catch (const std::exception &e) {
        stored = false;
        qCInfo(lcTaskDetails).noquote() << "deleting comment failed:" << e.what();
    }
    if (!guard || !stored)
        co_return;
    const auto it = std::find_if(m_comments.begin(), m_comments.end(),
                                 [&](const TaskComment &c) { return c.id == commentId; });
    if (it == m_comments.end())
        co_return;
    m_comments.erase(it);
    rebuildComments();
    Q_EMIT countsChanged(m_task.id, 0, 0, -1);
}

} // namespace Projects

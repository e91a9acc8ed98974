#include "goals/goaldetaildialog.h"

#include "common/dateformat.h"
#include "common/focuskeeper.h"
#include "common/icons.h"
#include "common/progressline.h"
#include "common/spinner.h"
#include "goals/goalrules.h"
#include "goals/progresschart.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Goals {

namespace {

QLabel *sectionHeading(const QString &text)
{
    auto *heading = new QLabel(text);
    heading->setStyleSheet(QStringLiteral("QLabel { color: #cbd5e1; font-size: 13px; font-weight: 600; }"));
    return heading;
}

QLabel *plainLabel(const QString &text, const QString &style = QString())
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // stored text, never markup
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// One "Details" line: the name on the left, the value on the right.
QHBoxLayout *factRow(const QString &name, QWidget *value)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(name);
    label->setProperty("role", "muted");
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

} // namespace

GoalDetailDialog::GoalDetailDialog(const Goal &goal, QWidget *anchor)
    : Common::ModalDialog(QString(), anchor, 560), m_goal(goal), m_pages(new QStackedWidget),
      m_scroll(new QScrollArea)
{
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new Common::Spinner(24, QColor(QStringLiteral("#3b82f6"))), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(420);
    m_pages->addWidget(m_scroll);
    body()->addWidget(m_pages);
    setGoal(goal);
}

void GoalDetailDialog::setGoal(const Goal &goal)
{
    m_goal = goal;
    const Category category = categoryFor(goal.category);
    setTitle(category.mark + QLatin1Char(' ') + goal.title);
    rebuild();
}

void GoalDetailDialog::setDetail(const GoalDetail &detail)
{
    m_detail = detail;
    rebuild();
}

void GoalDetailDialog::rebuild()
{
    if (!m_detail) {
        m_pages->setCurrentIndex(0);
        return;
    }
    // Keep what the user is typing while the goal or its detail is redrawn.
    const QString typedMilestone = m_milestoneField ? m_milestoneField->text() : QString();
    // Focus stays on the control the user was at (a ticked milestone, the
    // new-milestone field), or on that field when its row was deleted.
    const Common::FocusKeeper focus(this);
    const Goal &goal = m_goal;
    const Category category = categoryFor(goal.category);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("GoalDetail"));
    content->setStyleSheet(QStringLiteral("QWidget#GoalDetail { background: transparent; }"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(category.label + QStringLiteral(" · ") + timeframeLabel(goal.timeframe),
                                 QStringLiteral("QLabel { color: #94a3b8; }")));

    if (goal.description) {
        layout->addWidget(sectionHeading(tr("Description")));
        layout->addWidget(plainLabel(*goal.description, QStringLiteral("QLabel { color: #cbd5e1; }")));
    }

    layout->addWidget(sectionHeading(tr("Progress")));
    const int percent = goalProgress(goal);
    auto *progressRow = new QHBoxLayout;
    auto *bar = new Common::ProgressLine(8);
    bar->setProgress(percent, percent >= 100 ? QColor(QStringLiteral("#22c55e")) : QColor(goal.color));
    bar->setAccessibleName(tr("Progress"));
    progressRow->addWidget(bar, 1);
    progressRow->addWidget(plainLabel(QString::number(std::min(100, percent)) + QLatin1Char('%'),
                                      QStringLiteral("QLabel { font-weight: 600; }")));
    layout->addLayout(progressRow);
    if (goal.goalType == GoalType::Numeric)
        layout->addWidget(plainLabel((valueText(goal.currentValue) + QStringLiteral(" / ") +
                                      valueText(goal.targetValue) + QLatin1Char(' ') + goal.unit)
                                         .trimmed(),
                                     QStringLiteral("QLabel { color: #94a3b8; }")));
    else
        layout->addWidget(plainLabel(QString::number(goal.milestoneCompleted) + QStringLiteral(" / ") +
                                         QString::number(goal.milestoneCount) + tr(" milestones completed"),
                                     QStringLiteral("QLabel { color: #94a3b8; }")));

    const QList<GoalProgressEntry> &log = m_detail->progress;
    m_chart = nullptr;
    if (log.size() >= 2) {
        layout->addWidget(sectionHeading(tr("Progress Over Time")));
        m_chart = new ProgressChart;
        m_chart->setEntries(log, QColor(goal.color));
        layout->addWidget(m_chart, 0, Qt::AlignLeft);
    }

    m_valueField = nullptr;
    m_noteField = nullptr;
    m_milestoneField = nullptr;
    if (goal.goalType == GoalType::Numeric) {
        layout->addWidget(sectionHeading(tr("Update Progress")));
        auto *row = new QHBoxLayout;
        m_valueField = new QLineEdit(valueText(goal.currentValue).remove(QLatin1Char(',')));
        m_valueField->setPlaceholderText(tr("New value"));
        m_valueField->setAccessibleName(tr("New value"));
        m_valueField->setObjectName(QStringLiteral("progressValue"));
        m_valueField->setFixedWidth(120);
        row->addWidget(m_valueField);
        m_noteField = new QLineEdit;
        m_noteField->setPlaceholderText(tr("Note (optional)"));
        m_noteField->setAccessibleName(tr("Note"));
        m_noteField->setObjectName(QStringLiteral("progressNote"));
        m_noteField->installEventFilter(this);
        row->addWidget(m_noteField, 1);
        auto *save = new QPushButton(tr("Save"));
        save->setProperty("variant", "primary");
        save->setAccessibleName(tr("Save progress"));
        connect(save, &QPushButton::clicked, this, &GoalDetailDialog::submitProgress);
        row->addWidget(save);
        layout->addLayout(row);
    } else {
        layout->addWidget(sectionHeading(tr("Milestones")));
        for (const GoalMilestone &milestone : m_detail->milestones) {
            auto *row = new QHBoxLayout;
            auto *toggle = new QToolButton;
            toggle->setCheckable(true);
            toggle->setChecked(milestone.completed);
            toggle->setText(milestone.completed ? QStringLiteral("✓") : QString());
            toggle->setFixedSize(22, 22);
            toggle->setStyleSheet(
                milestone.completed
                    ? QStringLiteral("QToolButton { background-color: #22c55e; color: white; "
                                     "border-radius: 11px; font-weight: 700; }")
                    : QStringLiteral("QToolButton { border: 2px solid #334155; border-radius: 11px; }"
                                     "QToolButton:focus { border-color: #93c5fd; }"));
            toggle->setAccessibleName(milestone.title);
            const QString id = milestone.id;
            toggle->setObjectName(QStringLiteral("toggle:") + id);
            connect(toggle, &QToolButton::clicked, this, [this, id] { Q_EMIT milestoneToggled(id); });
            row->addWidget(toggle);
            QLabel *title = plainLabel(milestone.title);
            if (milestone.completed)
                title->setStyleSheet(
                    QStringLiteral("QLabel { color: #64748b; text-decoration: line-through; }"));
            row->addWidget(title, 1);
            if (milestone.dueDate.isValid())
                row->addWidget(plainLabel(Common::DateFormat::monthDay(milestone.dueDate),
                                          QStringLiteral("QLabel { color: #64748b; font-size: 12px; }")));
            auto *remove = new QToolButton;
            remove->setIcon(Common::Icons::icon(QStringLiteral("trash"), QColor(QStringLiteral("#94a3b8")),
                                                QColor(QStringLiteral("#f87171"))));
            remove->setToolTip(tr("Delete milestone"));
            remove->setAccessibleName(tr("Delete %1").arg(milestone.title));
            remove->setObjectName(QStringLiteral("remove:") + id);
            connect(remove, &QToolButton::clicked, this, [this, id] { Q_EMIT milestoneDeleted(id); });
            row->addWidget(remove);
            layout->addLayout(row);
        }
        auto *addRow = new QHBoxLayout;
        m_milestoneField = new QLineEdit(typedMilestone);
        m_milestoneField->setObjectName(QStringLiteral("newMilestone"));
        m_milestoneField->setPlaceholderText(tr("Add a milestone..."));
        m_milestoneField->setAccessibleName(tr("New milestone"));
        m_milestoneField->installEventFilter(this);
        addRow->addWidget(m_milestoneField, 1);
        auto *add = new QPushButton(tr("Add"));
        add->setAccessibleName(tr("Add milestone"));
        connect(add, &QPushButton::clicked, this, &GoalDetailDialog::submitMilestone);
        addRow->addWidget(add);
        layout->addLayout(addRow);
    }

    layout->addWidget(sectionHeading(tr("Progress History")));
    if (log.isEmpty())
        layout->addWidget(
            plainLabel(tr("No progress updates yet."), QStringLiteral("QLabel { color: #64748b; }")));
    for (const GoalProgressEntry &entry : log) {
        auto *row = new QHBoxLayout;
        row->addWidget(plainLabel((valueText(entry.value) + QLatin1Char(' ') + goal.unit).trimmed(),
                                  QStringLiteral("QLabel { font-weight: 600; }")));
        row->addWidget(
            plainLabel(entry.note.value_or(QString()), QStringLiteral("QLabel { color: #94a3b8; }")), 1);
        const QDateTime local = entry.createdAt.toLocalTime();
        row->addWidget(plainLabel(Common::DateFormat::monthDayYear(local.date()) + QLatin1Char(' ') +
                                      Common::DateFormat::time24(local.time()),
                                  QStringLiteral("QLabel { color: #64748b; font-size: 12px; }")));
        layout->addLayout(row);
    }

    layout->addWidget(sectionHeading(tr("Details")));
    const Choice priority = priorityFor(goal.priority);
    layout->addLayout(factRow(
        tr("Priority"),
        plainLabel(priority.label, QStringLiteral("QLabel { color: %1; }").arg(priority.color.name()))));
    layout->addLayout(factRow(tr("Timeframe"), plainLabel(timeframeLabel(goal.timeframe))));
    if (goal.startDate.isValid())
        layout->addLayout(
            factRow(tr("Start Date"), plainLabel(Common::DateFormat::monthDayYear(goal.startDate))));
    if (goal.endDate.isValid())
        layout->addLayout(
            factRow(tr("End Date"), plainLabel(Common::DateFormat::monthDayYear(goal.endDate))));
    layout->addLayout(factRow(
        tr("Created"), plainLabel(Common::DateFormat::monthDayYear(goal.createdAt.toLocalTime().date()))));
    if (goal.projectName) {
        auto *project = new QWidget;
        auto *projectLayout = new QHBoxLayout(project);
        projectLayout->setContentsMargins(0, 0, 0, 0);
        QFrame *dot = Common::colorDot(QColor(goal.projectColor.value_or(QStringLiteral("#2563eb"))), 8);
        projectLayout->addWidget(dot);
        projectLayout->addWidget(plainLabel(*goal.projectName));
        layout->addLayout(factRow(tr("Project"), project));
    }
    layout->addStretch(1);

    const int scrolled = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    m_pages->setCurrentIndex(1);
    focus.restore(m_milestoneField);
    refit();
}

QStringList GoalDetailDialog::shownTexts() const
{
    QStringList texts;
    if (QWidget *content = m_scroll->widget()) {
        for (const QLabel *label : content->findChildren<QLabel *>())
            texts << label->text();
    }
    return texts;
}

bool GoalDetailDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_noteField || watched == m_milestoneField)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_noteField)
                submitProgress();
            else
                submitMilestone();
            return true;
        }
    }
    return Common::ModalDialog::eventFilter(watched, event);
}

void GoalDetailDialog::submitProgress()
{
    if (!m_valueField)
        return;
    const QString text = m_valueField->text().trimmed();
    // An empty field logs the current value again.
    const std::optional<double> value =
        text.isEmpty() ? std::optional<double>(m_goal.currentValue) : parseNumber(text);
    if (!value)
        return;
    const QString note = m_noteField->text().trimmed();
    m_valueField->clear();
    m_noteField->clear();
    Q_EMIT progressSubmitted(m_goal.id, *value, note);
}

void GoalDetailDialog::submitMilestone()
{
    if (!m_milestoneField)
        return;
    const QString title = m_milestoneField->text().trimmed();
    if (title.isEmpty())
        return;
    m_milestoneField->clear();
    Q_EMIT milestoneAdded(m_goal.id, title);
}

} // namespace Goals

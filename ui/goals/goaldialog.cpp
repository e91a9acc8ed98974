#include "goals/goaldialog.h"

#include "common/choicerow.h"
#include "common/colorblock.h"
#include "common/icons.h"
#include "common/optionaldateedit.h"
#include "goals/goalrules.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace Goals {

namespace {

QHBoxLayout *sideBySide(QLayout *left, QLayout *right)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    return row;
}

} // namespace

const QStringList &GoalDialog::palette()
{
    static const QStringList colors = {
        QStringLiteral("#6366f1"), QStringLiteral("#8b5cf6"), QStringLiteral("#a855f7"),
        QStringLiteral("#ec4899"), QStringLiteral("#f43f5e"), QStringLiteral("#ef4444"),
        QStringLiteral("#f97316"), QStringLiteral("#f59e0b"), QStringLiteral("#eab308"),
        QStringLiteral("#84cc16"), QStringLiteral("#22c55e"), QStringLiteral("#14b8a6"),
        QStringLiteral("#06b6d4"), QStringLiteral("#3b82f6"), QStringLiteral("#2563eb"),
    };
    return colors;
}

GoalDialog::GoalDialog(const Goal *goal, const QList<ProjectChoice> &projects, QWidget *anchor)
    : Common::ModalDialog(goal ? tr("Edit Goal") : tr("New Goal"), anchor, 540), m_editing(goal != nullptr),
      m_title(new QLineEdit), m_description(new QPlainTextEdit), m_type(new Common::ChoiceRow),
      m_numeric(new QWidget), m_target(new QLineEdit), m_unit(new QLineEdit), m_milestoneBox(new QWidget),
      m_milestoneRows(new QVBoxLayout), m_milestoneField(new QLineEdit),
      m_addMilestone(new QPushButton(tr("Add"))), m_category(new QComboBox), m_timeframe(new QComboBox),
      m_start(new Common::OptionalDateEdit), m_end(new Common::OptionalDateEdit),
      m_priority(new Common::ChoiceRow), m_project(new QComboBox),
      m_color(new Common::ColorBlock(palette(), goal ? goal->color : palette().first(),
                                     Common::ColorBlock::Options{false, false}))
{
    // The form is long: it scrolls inside the panel on small windows.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("QWidget#GoalForm { background: transparent; }"));
    content->setObjectName(QStringLiteral("GoalForm"));
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(12);

    m_title->setPlaceholderText(tr("e.g. Save 50,000 for emergency fund"));
    m_title->setAccessibleName(tr("Title"));
    form->addLayout(fieldGroup(tr("Title *"), m_title));
    m_description->setPlaceholderText(tr("Optional details about this goal..."));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 2 + 20); // two lines
    form->addLayout(fieldGroup(tr("Description"), m_description));

    const QColor muted(QStringLiteral("#94a3b8"));
    QPushButton *numeric = m_type->addChoice(tr(" Numeric"), goalTypeText(GoalType::Numeric));
    numeric->setIcon(Common::Icons::icon(QStringLiteral("trending-up"), muted));
    QPushButton *milestone = m_type->addChoice(tr(" Milestone"), goalTypeText(GoalType::Milestone));
    milestone->setIcon(Common::Icons::icon(QStringLiteral("square-check"), muted));
    form->addLayout(fieldGroup(tr("Type"), m_type));

    auto *numericLayout = new QVBoxLayout(m_numeric);
    numericLayout->setContentsMargins(0, 0, 0, 0);
    m_target->setPlaceholderText(tr("e.g. 50000"));
    m_unit->setPlaceholderText(tr("e.g. EUR, kg, customers"));
    numericLayout->addLayout(
        sideBySide(fieldGroup(tr("Target Value"), m_target), fieldGroup(tr("Unit"), m_unit)));
    form->addWidget(m_numeric);

    auto *milestoneLayout = new QVBoxLayout(m_milestoneBox);
    milestoneLayout->setContentsMargins(0, 0, 0, 0);
    milestoneLayout->setSpacing(6);
    auto *milestoneHeading = new QLabel(tr("Milestones"));
    milestoneHeading->setStyleSheet(
        QStringLiteral("QLabel { color: #cbd5e1; font-size: 13px; font-weight: 500; }"));
    milestoneLayout->addWidget(milestoneHeading);
    m_milestoneRows->setSpacing(4);
    milestoneLayout->addLayout(m_milestoneRows);
    auto *addRow = new QHBoxLayout;
    m_milestoneField->setPlaceholderText(tr("Add a milestone..."));
    m_milestoneField->setAccessibleName(tr("New milestone"));
    m_milestoneField->installEventFilter(this);
    addRow->addWidget(m_milestoneField, 1);
    m_addMilestone->setAccessibleName(tr("Add milestone"));
    addRow->addWidget(m_addMilestone);
    milestoneLayout->addLayout(addRow);
    form->addWidget(m_milestoneBox);
    connect(m_addMilestone, &QPushButton::clicked, this, &GoalDialog::addListedMilestone);

    for (const Category &category : categories())
        m_category->addItem(category.mark + QLatin1Char(' ') + category.label, category.value);
    for (const Choice &timeframe : timeframes())
        m_timeframe->addItem(timeframe.label, timeframe.value);
    form->addLayout(
        sideBySide(fieldGroup(tr("Category"), m_category), fieldGroup(tr("Timeframe"), m_timeframe)));
    form->addLayout(sideBySide(fieldGroup(tr("Start Date"), m_start), fieldGroup(tr("End Date"), m_end)));

    for (const Choice &priority : priorities())
        m_priority->addChoice(priority.label, priority.value, priority.color);
    form->addLayout(fieldGroup(tr("Priority"), m_priority));

    m_project->addItem(tr("No project"), QString());
    for (const ProjectChoice &project : projects)
        m_project->addItem(project.name, project.id);
    form->addLayout(fieldGroup(tr("Project (optional)"), m_project));
    form->addLayout(fieldGroup(tr("Color"), m_color));
    form->addStretch(1);
    scroll->setWidget(content);
    body()->addWidget(scroll);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(goal ? tr("Save Changes") : tr("Create Goal"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &GoalDialog::trySubmit);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &GoalDialog::trySubmit);
    }

    m_category->setCurrentIndex(m_category->findData(QStringLiteral("personal")));
    m_timeframe->setCurrentIndex(m_timeframe->findData(QStringLiteral("monthly")));
    m_priority->setCurrentValue(QStringLiteral("medium"));
    if (goal) {
        m_title->setText(goal->title);
        m_description->setPlainText(goal->description.value_or(QString()));
        m_type->setCurrentValue(goalTypeText(goal->goalType));
        if (goal->targetValue != 0)
            m_target->setText(valueText(goal->targetValue).remove(QLatin1Char(',')));
        m_unit->setText(goal->unit);
        // A stored value outside the lists is kept as it is.
        if (m_category->findData(goal->category) < 0)
            m_category->addItem(categoryFor(goal->category).mark + QLatin1Char(' ') + goal->category,
                                goal->category);
        m_category->setCurrentIndex(m_category->findData(goal->category));
        if (m_timeframe->findData(goal->timeframe) < 0)
            m_timeframe->addItem(goal->timeframe, goal->timeframe);
        m_timeframe->setCurrentIndex(m_timeframe->findData(goal->timeframe));
        m_start->setOptionalDate(goal->startDate);
        m_end->setOptionalDate(goal->endDate);
        if (!m_priority->buttonFor(goal->priority))
            m_priority->addChoice(goal->priority, goal->priority, priorityFor(goal->priority).color);
        m_priority->setCurrentValue(goal->priority);
        if (goal->projectId) {
            if (m_project->findData(*goal->projectId) < 0)
                m_project->addItem(goal->projectName.value_or(tr("Project")), *goal->projectId);
            m_project->setCurrentIndex(m_project->findData(*goal->projectId));
        }
    }
    connect(m_title, &QLineEdit::textChanged, this, &GoalDialog::refresh);
    connect(m_type, &Common::ChoiceRow::chosen, this, &GoalDialog::refresh);
    refresh();
}

bool GoalDialog::showsNumericFields() const
{
    return m_type->currentValue().toString() == goalTypeText(GoalType::Numeric);
}

bool GoalDialog::showsMilestones() const
{
    return !m_editing && !showsNumericFields();
}

void GoalDialog::refresh()
{
    m_numeric->setVisible(showsNumericFields());
    m_milestoneBox->setVisible(showsMilestones());
    setSubmitAllowed(!m_title->text().trimmed().isEmpty());
    refit();
}

bool GoalDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the milestone field adds the milestone instead of saving.
    if (watched == m_milestoneField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            addListedMilestone();
            return true;
        }
    }
    return Common::ModalDialog::eventFilter(watched, event);
}

void GoalDialog::addListedMilestone()
{
    const QString title = m_milestoneField->text().trimmed();
    if (title.isEmpty())
        return;
    m_milestones.append(title);
    m_milestoneField->clear();
    rebuildMilestones();
}

void GoalDialog::rebuildMilestones()
{
    while (QLayoutItem *item = m_milestoneRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_milestones.size(); ++i) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 0, 2);
        auto *title = new QLabel(m_milestones[i]);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        layout->addWidget(title, 1);
        auto *remove = new QToolButton;
        remove->setIcon(Common::Icons::icon(QStringLiteral("trash"), QColor(QStringLiteral("#94a3b8")),
                                            QColor(QStringLiteral("#f87171"))));
        remove->setToolTip(tr("Remove"));
        remove->setAccessibleName(tr("Remove %1").arg(m_milestones[i]));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            m_milestones.removeAt(i);
            rebuildMilestones();
            m_milestoneField->setFocus();
        });
        layout->addWidget(remove);
        m_milestoneRows->addWidget(row);
    }
    refit();
}

GoalForm GoalDialog::form() const
{
    GoalForm form;
    form.title = m_title->text();
    form.description = m_description->toPlainText();
    form.goalType = goalTypeFromText(m_type->currentValue().toString());
    form.target = m_target->text();
    form.unit = m_unit->text();
    form.milestones = m_milestones;
    form.category = m_category->currentData().toString();
    form.timeframe = m_timeframe->currentData().toString();
    form.startDate = m_start->optionalDate();
    form.endDate = m_end->optionalDate();
    form.priority = m_priority->currentValue().toString();
    form.projectId = m_project->currentData().toString();
    form.color = m_color->color();
    return form;
}

void GoalDialog::trySubmit()
{
    if (isBusy() || m_title->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(form());
}

} // namespace Goals

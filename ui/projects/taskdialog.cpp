#include "projects/taskdialog.h"

#include "common/calendartheme.h"
#include "common/clock.h"
#include "common/icons.h"
#include "common/priority.h"
#include "common/theme.h"
#include "projects/duedate.h"
#include "projects/records.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace Projects {

namespace {

QToolButton *clearButton(const QString &accessibleName)
{
    auto *button = new QToolButton;
    button->setText(QStringLiteral("✕"));
    button->setToolTip(accessibleName);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

TaskDialog::TaskDialog(Mode mode, QWidget *anchor)
    : Common::ModalDialog(mode == Mode::Create ? tr("New Task") : tr("Edit Task"), anchor),
      m_title(new QLineEdit), m_description(new QPlainTextEdit), m_priority(new QComboBox),
      m_addDate(new QPushButton(tr("Add due date"))), m_dateRow(new QWidget),
      m_date(new Common::DateTimeField(QDate())), m_timeBlock(new QWidget),
      m_addTime(new QPushButton(tr("Add time"))), m_timeRow(new QWidget),
      m_time(new Common::DateTimeField(QTime(9, 0)))
{
    m_addDate->setIcon(Common::Icons::icon(QStringLiteral("calendar-days"), QColor(Common::Colors::kMuted)));
    m_addTime->setIcon(Common::Icons::icon(QStringLiteral("clock"), QColor(Common::Colors::kMuted)));
    m_title->setPlaceholderText(tr("Task title"));
    addField(tr("Title"), m_title);

    m_description->setPlaceholderText(tr("Add a description..."));
    m_description->setTabChangesFocus(true);
    // Three lines, and never less than the box itself needs (its scroll bars).
    m_description->setFixedHeight(qMax(QFontMetrics(m_description->font()).lineSpacing() * 3 + 20,
                                       m_description->minimumSizeHint().height()));
    addField(tr("Description"), m_description);

    for (const Common::Priority &p : Common::priorities())
        m_priority->addItem(Common::priorityMarkIcon(p.value), p.label, p.value);
    m_priority->setCurrentIndex(m_priority->findData(QStringLiteral("medium")));
    addField(tr("Priority"), m_priority);

    // Due date: a button while unset, a date field with ✕ once set.
    auto *dateBlock = new QWidget;
    auto *dateLayout = new QHBoxLayout(dateBlock);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    m_addDate->setAccessibleName(tr("Add due date"));
    dateLayout->addWidget(m_addDate);
    auto *dateRowLayout = new QHBoxLayout(m_dateRow);
    dateRowLayout->setContentsMargins(0, 0, 0, 0);
    m_date->setCalendarPopup(true);
    Common::themeCalendar(m_date->calendarWidget());
    m_date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_date->setAccessibleName(tr("Due Date"));
    dateRowLayout->addWidget(m_date, 1);
    QToolButton *clearDate = clearButton(tr("Clear due date"));
    dateRowLayout->addWidget(clearDate);
    dateLayout->addWidget(m_dateRow, 1);
    dateLayout->addStretch();
    addField(tr("Due Date"), dateBlock);

    auto *timeLayout = new QHBoxLayout(m_timeBlock);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    m_addTime->setAccessibleName(tr("Add time"));
    timeLayout->addWidget(m_addTime);
    auto *timeRowLayout = new QHBoxLayout(m_timeRow);
    timeRowLayout->setContentsMargins(0, 0, 0, 0);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setAccessibleName(tr("Time"));
    timeRowLayout->addWidget(m_time, 1);
    QToolButton *clearTime = clearButton(tr("Clear time"));
    timeRowLayout->addWidget(clearTime);
    timeLayout->addWidget(m_timeRow, 1);
    timeLayout->addStretch();
    m_timeCaption = addField(tr("Time"), m_timeBlock);

    connect(m_addDate, &QPushButton::clicked, this, [this] {
        setDate(Common::Clock::today());
        m_date->setFocus();
    });
    connect(clearDate, &QToolButton::clicked, this, [this] {
        setDate(std::nullopt);
        m_addDate->setFocus();
    });
    connect(m_date, &QDateTimeEdit::dateChanged, this, [this](const QDate &date) {
        if (m_dateSet)
            m_dateSet = date;
    });
    connect(m_addTime, &QPushButton::clicked, this, [this] {
        setTime(QTime(9, 0));
        m_time->setFocus();
    });
    connect(clearTime, &QToolButton::clicked, this, [this] {
        setTime(std::nullopt);
        m_addTime->setFocus();
    });
    connect(m_time, &QDateTimeEdit::timeChanged, this, [this](const QTime &time) {
        if (m_timeSet)
            m_timeSet = time;
    });

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(mode == Mode::Create ? tr("Create") : tr("Update"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &TaskDialog::trySubmit);
    const auto refresh = [this] { setSubmitAllowed(!m_title->text().trimmed().isEmpty()); };
    connect(m_title, &QLineEdit::textChanged, this, refresh);
    refresh();
    setDate(std::nullopt);
}

void TaskDialog::setDate(std::optional<QDate> date)
{
    m_dateSet = date;
    m_addDate->setVisible(!date);
    m_dateRow->setVisible(date.has_value());
    if (date)
        m_date->setDate(*date);
    else
        setTime(std::nullopt); // clearing the date clears the time too
    // The time field and its caption only show while a date is set.
    m_timeBlock->setVisible(date.has_value());
    m_timeCaption->setVisible(date.has_value());
    refit(); // the panel grows or shrinks with the rows
}

void TaskDialog::setTime(std::optional<QTime> time)
{
    m_timeSet = time;
    m_addTime->setVisible(!time);
    m_timeRow->setVisible(time.has_value());
    if (time)
        m_time->setTime(*time);
    refit();
}

void TaskDialog::fill(const Task &task)
{
    m_title->setText(task.title);
    m_description->setPlainText(task.description);
    const int priority = m_priority->findData(Common::priorityFor(task.priority).value);
    m_priority->setCurrentIndex(priority);
    const QDateTime due = DueDate::parse(task.dueDate);
    if (due.isValid()) {
        setDate(due.date());
        if (DueDate::hasTime(task.dueDate))
            setTime(QTime(due.time().hour(), due.time().minute()));
    } else {
        setDate(std::nullopt);
    }
}

TaskForm TaskDialog::form() const
{
    TaskForm form;
    form.title = m_title->text();
    form.description = m_description->toPlainText();
    form.priority = m_priority->currentData().toString();
    if (m_dateSet)
        form.dueDate = DueDate::compose(*m_dateSet, m_timeSet);
    return form;
}

void TaskDialog::trySubmit()
{
    if (isBusy() || m_title->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(form());
}

} // namespace Projects

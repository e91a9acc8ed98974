#include "calendar/eventdialog.h"

#include "common/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace Calendars {

namespace {

QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    label->setStyleSheet(QStringLiteral("QLabel { color: #cbd5e1; font-size: 13px; font-weight: 500; }"));
    if (buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(text);
    return label;
}

// Default first, then custom calendars, then project calendars.
QList<Calendar> choiceOrder(const QList<Calendar> &calendars)
{
    QList<Calendar> ordered;
    for (int pass = 0; pass < 3; ++pass) {
        for (const Calendar &calendar : calendars) {
            const int kind = calendar.isDefault ? 0 : calendar.isProjectCalendar() ? 2 : 1;
            if (kind == pass)
                ordered.append(calendar);
        }
    }
    return ordered;
}

} // namespace

EventDialog::EventDialog(Mode mode, const EventDraft &draft, const QList<Calendar> &calendars,
                         QWidget *anchor)
    : Common::ModalDialog(mode == Mode::Create ? tr("New Event") : tr("Edit Event"), anchor, 520),
      m_draft(draft), m_calendars(choiceOrder(calendars)), m_title(new QLineEdit(draft.title)),
      m_description(new QPlainTextEdit(draft.description)), m_allDay(new QCheckBox(tr("All day"))),
      m_startDate(new Common::DateTimeField(draft.startDate)),
      m_startTime(new Common::DateTimeField(draft.startTime)), m_startTimeLabel(nullptr),
      m_endDate(new Common::DateTimeField(draft.endDate.isValid() ? draft.endDate : draft.startDate)),
      m_endTime(new Common::DateTimeField(draft.endTime)), m_endTimeLabel(nullptr),
      m_recurrence(new QComboBox), m_repeatUntilRow(new QWidget),
      m_repeatUntil(new Common::DateTimeField(QDate())), m_colorDot(new QLabel), m_calendar(new QComboBox)
{
    m_title->setPlaceholderText(tr("Event title"));
    addField(tr("Title"), m_title);

    m_description->setPlaceholderText(tr("Add details..."));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 2 + 20); // two lines
    addField(tr("Description"), m_description);

    m_allDay->setChecked(draft.allDay);
    m_allDay->setAccessibleName(tr("All day"));
    body()->addWidget(m_allDay);

    // Start and end: a date and, unless all-day, a time beside it.
    auto *times = new QGridLayout;
    times->setHorizontalSpacing(12);
    times->setVerticalSpacing(6);
    m_startTimeLabel = caption(tr("Time"), m_startTime);
    m_endTimeLabel = caption(tr("Time"), m_endTime);
    m_startTime->setAccessibleName(tr("Start time"));
    m_endTime->setAccessibleName(tr("End time"));
    times->addWidget(caption(tr("Start"), m_startDate), 0, 0);
    times->addWidget(m_startTimeLabel, 0, 1);
    times->addWidget(m_startDate, 1, 0);
    times->addWidget(m_startTime, 1, 1);
    times->addWidget(caption(tr("End"), m_endDate), 2, 0);
    times->addWidget(m_endTimeLabel, 2, 1);
    times->addWidget(m_endDate, 3, 0);
    times->addWidget(m_endTime, 3, 1);
    times->setColumnStretch(0, 3);
    times->setColumnStretch(1, 2);
    body()->addLayout(times);

    for (const Recurrence recurrence :
         {Recurrence::None, Recurrence::Daily, Recurrence::Weekly, Recurrence::Monthly, Recurrence::Yearly}) {
        m_recurrence->addItem(recurrence == Recurrence::None ? tr("No repeat") : recurrenceLabel(recurrence),
                              int(recurrence));
    }
    m_recurrence->setCurrentIndex(m_recurrence->findData(int(draft.recurrence)));
    addField(tr("Recurrence"), m_recurrence);

    auto *untilLayout = new QHBoxLayout(m_repeatUntilRow);
    untilLayout->setContentsMargins(0, 0, 0, 0);
    m_repeatUntil->allowEmpty(tr("No end date"));
    m_repeatUntil->setOptionalDate(draft.repeatUntil);
    m_repeatUntil->setAccessibleName(tr("Repeat Until"));
    untilLayout->addWidget(m_repeatUntil, 1);
    auto *clearUntil = new QToolButton;
    clearUntil->setText(QStringLiteral("✕"));
    clearUntil->setToolTip(tr("No end date"));
    clearUntil->setAccessibleName(tr("Clear Repeat Until"));
    clearUntil->setFocusPolicy(Qt::StrongFocus);
    connect(clearUntil, &QToolButton::clicked, this, [this] { m_repeatUntil->setOptionalDate(QDate()); });
    untilLayout->addWidget(clearUntil);
    m_repeatUntilCaption = addField(tr("Repeat Until"), m_repeatUntilRow);

    auto *calendarRow = new QWidget;
    auto *calendarLayout = new QHBoxLayout(calendarRow);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    m_colorDot->setFixedSize(12, 12);
    m_colorDot->setAccessibleName(tr("Event colour"));
    calendarLayout->addWidget(m_colorDot);
    for (const Calendar &calendar : std::as_const(m_calendars))
        m_calendar->addItem(calendar.name, calendar.id);
    m_calendar->setAccessibleName(tr("Calendar"));
    m_calendar->setCurrentIndex(draft.calendarId.isEmpty() ? -1 : m_calendar->findData(draft.calendarId));
    calendarLayout->addWidget(m_calendar, 1);
    addField(tr("Calendar"), calendarRow);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(mode == Mode::Create ? tr("Create") : tr("Update"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &EventDialog::trySubmit);

    connect(m_title, &QLineEdit::textChanged, this, &EventDialog::refresh);
    connect(m_allDay, &QCheckBox::toggled, this, &EventDialog::refresh);
    connect(m_recurrence, &QComboBox::currentIndexChanged, this, &EventDialog::refresh);
    connect(m_calendar, &QComboBox::activated, this, &EventDialog::chooseCalendar);
    connect(m_startDate, &QDateTimeEdit::dateChanged, this, [this](const QDate &start) {
        // The end never lies before the start.
        if (m_endDate->date() < start)
            m_endDate->setDate(start);
    });
    refresh();
}

void EventDialog::chooseCalendar(int index)
{
    if (index < 0 || index >= m_calendars.size())
        return;
    m_draft.chooseCalendar(m_calendars[index], m_calendars);
    refresh();
}

void EventDialog::refresh()
{
    const bool timed = !m_allDay->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(m_startTime), static_cast<QWidget *>(m_startTimeLabel),
                            static_cast<QWidget *>(m_endTime), static_cast<QWidget *>(m_endTimeLabel)})
        widget->setVisible(timed);
    const bool repeats = m_recurrence->currentData().toInt() != int(Recurrence::None);
    m_repeatUntilRow->setVisible(repeats);
    m_repeatUntilCaption->setVisible(repeats);
    m_colorDot->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; border-radius: 6px; }").arg(m_draft.color));
    setSubmitAllowed(!m_title->text().trimmed().isEmpty());
}

EventDraft EventDialog::draft() const
{
    EventDraft draft = m_draft;
    draft.title = m_title->text();
    draft.description = m_description->toPlainText();
    draft.allDay = m_allDay->isChecked();
    draft.startDate = m_startDate->date();
    draft.startTime = m_startTime->time();
    draft.endDate = m_endDate->date();
    draft.endTime = m_endTime->time();
    draft.recurrence = Recurrence(m_recurrence->currentData().toInt());
    draft.repeatUntil = m_repeatUntil->optionalDate();
    return draft;
}

void EventDialog::trySubmit()
{
    if (isBusy() || m_title->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(draft());
}

} // namespace Calendars

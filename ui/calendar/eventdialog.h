#pragma once

#include "common/datetimefield.h"

#include "calendar/eventdraft.h"
#include "common/modaldialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace Calendars {

// "New Event" / "Edit Event": title, description, all day, start and end
// (date, and time unless all-day), recurrence with "Repeat Until", and the
// calendar. The submit button ("Create"/"Update") stays disabled while the
// title is blank; `submitted` carries the form as a draft.
class EventDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    EventDialog(Mode mode, const EventDraft &draft, const QList<Calendar> &calendars, QWidget *anchor);

    EventDraft draft() const;

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QCheckBox *allDayBox() const { return m_allDay; }
    Common::DateTimeField *startDateField() const { return m_startDate; }
    Common::DateTimeField *startTimeField() const { return m_startTime; }
    Common::DateTimeField *endDateField() const { return m_endDate; }
    Common::DateTimeField *endTimeField() const { return m_endTime; }
    QComboBox *recurrenceBox() const { return m_recurrence; }
    Common::DateTimeField *repeatUntilField() const { return m_repeatUntil; }
    QComboBox *calendarBox() const { return m_calendar; }

Q_SIGNALS:
    void submitted(const Calendars::EventDraft &draft);

private:
    void refresh();
    void trySubmit();
    void chooseCalendar(int index);

    EventDraft m_draft;          // fields the form does not show (category, project, colour)
    QList<Calendar> m_calendars; // in the order of the calendar choice
    QLineEdit *m_title;
    QPlainTextEdit *m_description;
    QCheckBox *m_allDay;
    Common::DateTimeField *m_startDate;
    Common::DateTimeField *m_startTime;
    QLabel *m_startTimeLabel;
    Common::DateTimeField *m_endDate;
    Common::DateTimeField *m_endTime;
    QLabel *m_endTimeLabel;
    QComboBox *m_recurrence;
    QWidget *m_repeatUntilRow;
    QLabel *m_repeatUntilCaption = nullptr;
    Common::DateTimeField *m_repeatUntil;
    QLabel *m_colorDot;
    QComboBox *m_calendar;
};

} // namespace Calendars

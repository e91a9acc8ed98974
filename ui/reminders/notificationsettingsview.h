#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace Reminders {

class ReminderSettingsController;

// The "Notifications" tab of the settings page: a switch per kind of
// reminder, the morning hour for tasks due on a day, quiet hours and a test
// notification. Every change is saved at once.
class NotificationSettingsView final : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationSettingsView(ReminderSettingsController &controller, QWidget *parent = nullptr);

    QCheckBox *tasksSwitch() const { return m_tasks; }
    QCheckBox *eventsSwitch() const { return m_events; }
    QCheckBox *quietSwitch() const { return m_quiet; }
    QTimeEdit *morningEdit() const { return m_morning; }
    QPushButton *testButton() const { return m_test; }
    QLabel *serviceNote() const { return m_serviceNote; }

private:
    void showSettings();
    void saveFromFields();

    ReminderSettingsController &m_controller;
    QCheckBox *m_tasks;
    QCheckBox *m_events;
    QTimeEdit *m_morning;
    QCheckBox *m_quiet;
    QTimeEdit *m_quietFrom;
    QTimeEdit *m_quietUntil;
    QPushButton *m_test;
    QLabel *m_serviceNote;
    bool m_showing = false;
};

} // namespace Reminders

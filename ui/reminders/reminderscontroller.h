#pragma once

#include "calendar/calendarstore.h"
#include "common/modulecontext.h"
#include "reminders/desktopnotifier.h"
#include "reminders/reminderrules.h"
#include "reminders/reminderstore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

namespace Reminders {

// Announces due tasks and events of the signed-in user on the desktop while
// the app runs: it lives as long as the session, checks every half minute,
// shows each reminder once (reminders missed while the app was closed once,
// grouped, at the next start) and carries out the notification's actions.
class RemindersController final : public QObject
{
    Q_OBJECT
public:
    RemindersController(const Common::ModuleContext &context, QObject *parent = nullptr);

    // One check now; what the timer runs.
    QCoro::Task<void> check();

    static constexpr int kCheckIntervalMs = 30'000;
    static constexpr int kSnoozeMinutes = 10;

    DesktopNotifier &notifier() { return m_notifier; }

Q_SIGNALS:
    // The window should come to the front (an "Open" action).
    void raiseRequested();
    void checked();

private:
    QCoro::Task<QList<Reminder>> candidates(QDateTime now, ReminderSettings settings);
    void act(const QString &key, const QString &action);
    QCoro::Task<void> markTaskDone(QString taskId);

    Common::ModuleContext m_context;
    ReminderStore m_store;
    Calendars::CalendarStore m_calendar;
    DesktopNotifier m_notifier;
    QTimer m_timer;
    QDateTime m_startedAt;
    QDateTime m_since;
    bool m_checking = false;
    QHash<QString, Reminder> m_shown;   // shown key -> reminder, for its actions
    QHash<QString, Reminder> m_snoozed; // shown key -> reminder due again later
};

} // namespace Reminders

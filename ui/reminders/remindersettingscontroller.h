#pragma once

#include "common/modulecontext.h"
#include "reminders/desktopnotifier.h"
#include "reminders/reminderrules.h"
#include "reminders/reminderstore.h"

#include <QCoroTask>
#include <QObject>

namespace Reminders {

// Settings → Notifications: the user's reminder choices and the test
// notification.
class ReminderSettingsController final : public QObject
{
    Q_OBJECT
public:
    explicit ReminderSettingsController(const Common::ModuleContext &context, QObject *parent = nullptr);

    QCoro::Task<void> load();
    const ReminderSettings &settings() const { return m_settings; }
    QCoro::Task<bool> save(ReminderSettings settings);

    bool serviceAvailable() const { return m_notifier.isAvailable(); }
    // "Send a test notification"; false (with a toast) without a service.
    bool sendTest();

Q_SIGNALS:
    void loaded();

private:
    Common::ModuleContext m_context;
    ReminderStore m_store;
    DesktopNotifier m_notifier;
    ReminderSettings m_settings;
};

} // namespace Reminders

#include "reminders/remindersettingscontroller.h"

#include "common/guard.h"
#include "common/report.h"
#include "common/toasts.h"

#include "reminders/logging.h"

namespace Reminders {

ReminderSettingsController::ReminderSettingsController(const Common::ModuleContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_store(context.db)
{
    connect(&m_notifier, &DesktopNotifier::failed, this, [this](const QString &error) {
        m_context.toasts.error(tr("Failed to send the test notification: ") + error);
    });
}

QCoro::Task<void> ReminderSettingsController::load()
{
    const Common::ViewGuard<ReminderSettingsController> guard(this);
    const auto settings = co_await Common::attempt(
        m_store.settings(m_context.userId),
        {lcReminders(), tr("loading notification settings"), tr("Failed to load notification settings")},
        &m_context.toasts);
    if (!guard)
        co_return;
    if (settings)
        m_settings = *settings;
    Q_EMIT loaded();
}

QCoro::Task<bool> ReminderSettingsController::save(ReminderSettings settings)
{
    const Common::ViewGuard<ReminderSettingsController> guard(this);
    const bool saved = co_await Common::attempt(
        m_store.saveSettings(m_context.userId, settings),
        {lcReminders(), tr("saving notification settings"), tr("Failed to save notification settings")},
        &m_context.toasts);
    if (guard && saved)
        m_settings = settings;
    co_return saved;
}

bool ReminderSettingsController::sendTest()
{
    if (!m_notifier.isAvailable()) {
        m_context.toasts.error(tr("No notification service is running on this desktop"));
        return false;
    }
    m_notifier.show(QStringLiteral("test"), tr("Quillnest reminders work"),
                    tr("Due tasks and events will be announced like this."), {});
    return true;
}

} // namespace Reminders

#include "notificationstandin.h"

#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

NotificationStandIn::NotificationStandIn()
    : m_bus(
          QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-stand-in")))
{
    m_registered = m_bus.registerObject(
                       kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                   m_bus.registerService(kService);
}

NotificationStandIn::~NotificationStandIn()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-stand-in"));
}

uint NotificationStandIn::Notify(const QString &, uint, const QString &, const QString &summary,
                                 const QString &body, const QStringList &actions, const QVariantMap &, int)
{
    const uint id = m_next++;
    shown.append(Shown{id, summary, body, actions});
    return id;
}

QStringList NotificationStandIn::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void NotificationStandIn::CloseNotification(uint id)
{
    Q_EMIT NotificationClosed(id, 3);
}

void NotificationStandIn::invoke(uint id, const QString &action)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    signal << id << action;
    m_bus.send(signal);
}

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification service for tests: registered on its own
// connection to the session bus, so calls travel the bus as they do to a
// real one. It records every notification and can press their actions.
class NotificationStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };

    NotificationStandIn();
    ~NotificationStandIn() override;
    bool isRegistered() const { return m_registered; }

    QList<Shown> shown;
    // Sends ActionInvoked for the notification `id`.
    void invoke(uint id, const QString &action);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_next = 1;
};

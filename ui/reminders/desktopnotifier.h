#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Reminders {

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus). Calls never wait: the id of a shown notification arrives
// later and is matched to the caller's key, so an action the user picks is
// reported with that key.
class DesktopNotifier final : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    // Whether a notification service is on the session bus now.
    bool isAvailable() const;

    // Shows a notification; `actions` are pairs of action key and label
    // ("open", "Open", ...). "default" is what a click on the notification
    // itself reports.
    void show(const QString &key, const QString &summary, const QString &body, const QStringList &actions);

Q_SIGNALS:
    // The user picked `action` ("default" for a click) on the notification
    // shown for `key`.
    void actionInvoked(const QString &key, const QString &action);
    // The service refused or is missing; `error` is its message.
    void failed(const QString &error);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    QHash<uint, QString> m_keys; // notification id -> caller's key
};

} // namespace Reminders

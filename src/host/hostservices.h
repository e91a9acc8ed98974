#pragma once

#include "host/appconfig.h"
#include "host/commandbridge.h"
#include "host/httpservice.h"
#include "host/openerservice.h"
#include "host/resourcetable.h"
#include "host/sqlservice.h"
#include "host/storeservice.h"
#include "host/windowstate.h"

#include <QPointer>
#include <QWidget>

namespace Host {

// Every service of the host behind one command bridge, registered in the
// start-up order: window geometry, settings store, outbound HTTP, opener,
// database, then the mail commands.
class HostServices final : public QObject
{
    Q_OBJECT
public:
    // Registers the services; calls are refused until applyConfig grants them.
    HostServices(QString configFolder, QString dataFolder, QObject *parent = nullptr);
    ~HostServices() override;
    Q_DISABLE_COPY_MOVE(HostServices)

    CommandBridge &bridge() { return m_bridge; }
    SqlService &sql() { return m_sql; }
    HttpService &http() { return m_http; }
    WindowStateFile &windowState() { return m_windowState; }
    const AppConfig &config() const { return m_config; }
    void applyConfig(const AppConfig &config);

    // The window whose geometry the window-state commands save and restore.
    void setMainWindow(QWidget *window) { m_window = window; }

Q_SIGNALS:
    // plugin:event|emit: an application event for whoever listens in-process.
    void eventEmitted(const QString &event, const QJsonValue &payload, const QString &target);

private:
    void registerWindowState();
    void registerEvents();
    void registerApp();

    AppConfig m_config;
    CommandBridge m_bridge;
    ResourceTable m_resources;
    WindowStateFile m_windowState;
    StoreService m_store;
    HttpService m_http;
    OpenerService m_opener;
    SqlService m_sql;
    QPointer<QWidget> m_window;
    quint32 m_nextListener = 1;
};

} // namespace Host

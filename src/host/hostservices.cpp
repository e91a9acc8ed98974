#include "host/hostservices.h"

#include "bridge/args.h"
#include "host/logging.h"
#include "host/mailcommands.h"
#include "host/terminationsignals.h"

#include <QJsonArray>

namespace Host {

using Bridge::Args;

HostServices::HostServices(QString configFolder, QString dataFolder, QObject *parent)
    : QObject(parent), m_windowState(configFolder), m_store(dataFolder, m_resources), m_http(m_resources),
      m_sql(configFolder)
{
    registerWindowState();
    m_store.registerCommands(m_bridge);
    m_http.registerCommands(m_bridge);
    m_opener.registerCommands(m_bridge);
    m_sql.registerCommands(m_bridge);
    registerMailCommands(m_bridge);
    registerEvents();
    registerApp();
    m_bridge.addCommand(QStringLiteral("plugin:resources|close"),
                        [this](const QJsonObject &object) -> QJsonValue {
                            const Args args(QStringLiteral("plugin:resources|close"), object);
                            m_resources.remove(args.u32(QStringLiteral("rid")));
                            return QJsonValue::Null;
                        });
    // SIGTERM and SIGINT: settings not yet auto-saved are written first.
    connect(&TerminationSignals::instance(), &TerminationSignals::terminating, this,
            [this] { m_store.flushPending(); });
}

HostServices::~HostServices()
{
    // Workers use the services below; they must be done before any goes.
    m_http.cancelAll();
    m_sql.interruptAll();
    m_bridge.waitForWorkers();
}

void HostServices::applyConfig(const AppConfig &config)
{
    m_config = config;
    m_bridge.setGranted(config.grantedCommands);
}

void HostServices::registerWindowState()
{
    m_bridge.addCommand(
        QStringLiteral("plugin:window-state|filename"),
        [](const QJsonObject &) -> QJsonValue { return QString::fromLatin1(WindowStateFile::kFileName); });
    m_bridge.addCommand(
        QStringLiteral("plugin:window-state|save_window_state"), [this](const QJsonObject &) -> QJsonValue {
            if (!m_window)
                throw BridgeError(QStringLiteral("window not found"));
            if (!m_windowState.write(m_config.window.label, WindowStateFile::capture(*m_window)))
                throw BridgeError(QStringLiteral("failed to save the window state"));
            return QJsonValue::Null;
        });
    m_bridge.addCommand(QStringLiteral("plugin:window-state|restore_state"),
                        [this](const QJsonObject &object) -> QJsonValue {
                            const Args args(QStringLiteral("plugin:window-state|restore_state"), object);
                            const QString label = args.string(QStringLiteral("label"));
                            if (!m_window || label != m_config.window.label)
                                throw BridgeError(QStringLiteral("window not found: %1").arg(label));
                            if (const auto state = m_windowState.read(label))
                                WindowStateFile::apply(*m_window, *state);
                            return QJsonValue::Null;
                        });
}

void HostServices::registerEvents()
{
    m_bridge.addCommand(
        QStringLiteral("plugin:event|listen"), [this](const QJsonObject &object) -> QJsonValue {
            Args(QStringLiteral("plugin:event|listen"), object).string(QStringLiteral("event"));
            return double(m_nextListener++);
        });
    m_bridge.addCommand(QStringLiteral("plugin:event|unlisten"), [](const QJsonObject &object) -> QJsonValue {
        const Args args(QStringLiteral("plugin:event|unlisten"), object);
        args.string(QStringLiteral("event"));
        args.u32(QStringLiteral("eventId"));
        return QJsonValue::Null;
    });
    const auto emitter = [this](const QString &command, bool targeted) {
        return [this, command, targeted](const QJsonObject &object) -> QJsonValue {
            const Args args(command, object);
            const QString event = args.string(QStringLiteral("event"));
            const QString target = targeted ? args.string(QStringLiteral("target")) : QString();
            Q_EMIT eventEmitted(event, args.optionalValue(QStringLiteral("payload")).value_or(QJsonValue()),
                                target);
            return QJsonValue::Null;
        };
    };
    m_bridge.addCommand(QStringLiteral("plugin:event|emit"),
                        emitter(QStringLiteral("plugin:event|emit"), false));
    m_bridge.addCommand(QStringLiteral("plugin:event|emit_to"),
                        emitter(QStringLiteral("plugin:event|emit_to"), true));
}

void HostServices::registerApp()
{
    m_bridge.addCommand(QStringLiteral("plugin:app|version"),
                        [this](const QJsonObject &) -> QJsonValue { return m_config.version; });
    m_bridge.addCommand(QStringLiteral("plugin:app|name"),
                        [this](const QJsonObject &) -> QJsonValue { return m_config.productName; });
    m_bridge.addCommand(QStringLiteral("plugin:app|identifier"),
                        [this](const QJsonObject &) -> QJsonValue { return m_config.identifier; });
}

} // namespace Host

#include "host/openerservice.h"

#include "bridge/args.h"
#include "host/commandbridge.h"
#include "host/httpscope.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Host {

using Bridge::Args;

namespace {

void launch(const QString &launcher, const QString &target)
{
    if (!QProcess::startDetached(launcher, {target}))
        throw BridgeError(QStringLiteral("Failed to open %1: could not start %2").arg(target, launcher));
}

} // namespace

OpenerService::OpenerService()
    : m_launcher(qEnvironmentVariable("QUILLNEST_OPENER", QStringLiteral("xdg-open")))
{
}

void OpenerService::registerCommands(CommandBridge &bridge)
{
    bridge.addCommand(
        QStringLiteral("plugin:opener|open_url"), [this](const QJsonObject &object) -> QJsonValue {
            const Args args(QStringLiteral("plugin:opener|open_url"), object);
            const QString url = args.string(QStringLiteral("url"));
            if (const QString refusal = checkOpenerScope(url); !refusal.isEmpty())
                throw BridgeError(refusal);
            // "with" would name another program to start; only the default handler is allowed.
            if (args.optionalString(QStringLiteral("with")))
                throw BridgeError(QStringLiteral("Not allowed to open url %1 with another program").arg(url));
            launch(m_launcher, url);
            return QJsonValue::Null;
        });
    bridge.addCommand(
        QStringLiteral("plugin:opener|reveal_item_in_dir"), [this](const QJsonObject &object) -> QJsonValue {
            const Args args(QStringLiteral("plugin:opener|reveal_item_in_dir"), object);
            const QFileInfo item(args.string(QStringLiteral("path")));
            if (!item.isAbsolute() || !item.exists())
                throw BridgeError(QStringLiteral("Failed to reveal %1: no such file").arg(item.filePath()));
            launch(m_launcher, item.absolutePath());
            return QJsonValue::Null;
        });
}

} // namespace Host

#include "mail/settingsfile.h"

#include "host/commandbridge.h"

namespace MailView {

namespace {

QJsonObject pathArgs(const QString &path)
{
    QJsonObject args;
    args.insert(QStringLiteral("path"), path);
    return args;
}

} // namespace

QCoro::Task<double> openSettingsFile(Host::CommandBridge &bridge, QString path)
{
    const QJsonObject args = pathArgs(path);
    co_return (co_await bridge.invoke(QStringLiteral("plugin:store|load"), args)).toDouble();
}

QJsonObject settingsFileArgs(double rid)
{
    QJsonObject args;
    args.insert(QStringLiteral("rid"), rid);
    return args;
}

QJsonObject settingsKeyArgs(double rid, const QString &key)
{
    QJsonObject args = settingsFileArgs(rid);
    args.insert(QStringLiteral("key"), key);
    return args;
}

} // namespace MailView

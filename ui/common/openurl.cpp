#include "common/openurl.h"

#include "host/commandbridge.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace Common {

namespace {

Q_LOGGING_CATEGORY(lcOpenUrl, "quillnest.opener")

QJsonObject openArgs(const QString &url)
{
    QJsonObject args;
    args.insert(QStringLiteral("url"), url);
    return args;
}

} // namespace

QCoro::Task<bool> openExternally(Host::CommandBridge &bridge, QString url)
{
    const QJsonObject args = openArgs(url);
    try {
        co_await bridge.invoke(QStringLiteral("plugin:opener|open_url"), args);
        co_return true;
    } catch (const std::exception &error) {
        qCInfo(lcOpenUrl).noquote() << "opening a link failed:" << error.what();
        co_return false;
    }
}

} // namespace Common

#include "shell/updatecheck.h"

#include "host/appconfig.h"
#include "shell/httpclient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcUpdate, "quillnest.update")

namespace Shell {

namespace {

QList<qlonglong> versionNumbers(const QString &version)
{
    QList<qlonglong> numbers;
    for (const QString &piece : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qlonglong number = piece.toLongLong(&ok);
        numbers.append(ok ? number : 0);
    }
    return numbers;
}

std::runtime_error manifestError(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

QString updatePlatformKey()
{
#if defined(Q_OS_MACOS) && defined(Q_PROCESSOR_ARM_64)
    return QStringLiteral("darwin-aarch64");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("darwin-x86_64");
#elif defined(Q_OS_LINUX) && defined(Q_PROCESSOR_ARM_64)
    return QStringLiteral("linux-aarch64");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows-x86_64");
#else
    return QStringLiteral("linux-x86_64");
#endif
}

QString updateManifestUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("QUILLNEST_UPDATE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(QUILLNEST_UPDATE_URL) : fromEnvironment;
}

int compareVersions(const QString &a, const QString &b)
{
    const QList<qlonglong> left = versionNumbers(a);
    const QList<qlonglong> right = versionNumbers(b);
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qlonglong x = left.value(i, 0);
        const qlonglong y = right.value(i, 0);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

std::optional<UpdateInfo> updateFromManifest(const QByteArray &manifest, const QString &ownVersion)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(manifest, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw manifestError(QStringLiteral("the manifest is not JSON: ") + parseError.errorString());
    if (!document.isObject())
        throw manifestError(QStringLiteral("the manifest is not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (!version.isString())
        throw manifestError(QStringLiteral("the manifest has no version"));
    if (compareVersions(version.toString(), ownVersion) <= 0)
        return std::nullopt;
    const QJsonValue platforms = object.value(QStringLiteral("platforms"));
    if (!platforms.isObject())
        throw manifestError(QStringLiteral("the manifest has no platforms"));

    UpdateInfo info;
    info.version = version.toString();
    info.notes = object.value(QStringLiteral("notes")).toString();
    info.pubDate = object.value(QStringLiteral("pub_date")).toString();
    const QString url =
        platforms.toObject().value(updatePlatformKey()).toObject().value(QStringLiteral("url")).toString();
    if (!url.isEmpty())
        info.downloadUrl = url;
    return info;
}

QCoro::Task<std::optional<UpdateInfo>> checkForUpdate(Host::CommandBridge &bridge, QString manifestUrl)
{
    try {
        const HttpResponse response = co_await httpRequest(bridge, QStringLiteral("GET"), manifestUrl);
        if (!response.isSuccess())
            co_return std::nullopt;
        co_return updateFromManifest(response.body, QString::fromLatin1(Host::kVersion));
    } catch (const std::exception &e) {
        qCWarning(lcUpdate).noquote() << "Update check failed:" << QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

} // namespace Shell

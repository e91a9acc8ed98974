#include "mail/favorites.h"

#include "host/commandbridge.h"
#include "mail/settingsfile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace MailView {

namespace {

const QString kKey = QStringLiteral("favoriteFolders");

QJsonObject setArgs(double rid, const QList<FavoriteFolder> &favorites)
{
    QJsonArray array;
    for (const FavoriteFolder &favorite : favorites) {
        QJsonObject entry;
        entry.insert(QStringLiteral("accountId"), favorite.accountId);
        entry.insert(QStringLiteral("folderPath"), favorite.folderPath);
        array.append(entry);
    }
    QJsonObject args = settingsKeyArgs(rid, kKey);
    args.insert(QStringLiteral("value"), array);
    return args;
}

QList<FavoriteFolder> parse(const QJsonArray &pair)
{
    QList<FavoriteFolder> favorites;
    for (const QJsonValue &value : pair.at(0).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString accountId = entry.value(QStringLiteral("accountId")).toString();
        const QString folderPath = entry.value(QStringLiteral("folderPath")).toString();
        if (!accountId.isEmpty() && !folderPath.isEmpty())
            favorites.append(FavoriteFolder{accountId, folderPath});
    }
    return favorites;
}

} // namespace

QCoro::Task<double> Favorites::handle()
{
    co_return co_await openSettingsFile(m_bridge, QString::fromLatin1(kFileName));
}

// Both keep a reference to the bridge in their own frame: the Favorites object
// (a member of the view's controller) may be gone when the store answers.

QCoro::Task<QList<FavoriteFolder>> Favorites::load()
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await handle();
    co_return parse(
        (co_await bridge.invoke(QStringLiteral("plugin:store|get"), settingsKeyArgs(rid, kKey))).toArray());
}

QCoro::Task<void> Favorites::save(QList<FavoriteFolder> favorites)
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await handle();
    co_await bridge.invoke(QStringLiteral("plugin:store|set"), setArgs(rid, favorites));
    co_await bridge.invoke(QStringLiteral("plugin:store|save"), settingsFileArgs(rid));
}

} // namespace MailView

#include "mail/favorites.h"

#include "host/commandbridge.h"

#include <QJsonArray>
#include <QJsonObject>

namespace MailView {

namespace {

const QString kKey = QStringLiteral("favoriteFolders");

QJsonObject loadArgs()
{
    QJsonObject args;
    args.insert(QStringLiteral("path"), QString::fromLatin1(Favorites::kFileName));
    return args;
}

QJsonObject keyArgs(double rid)
{
    QJsonObject args;
    args.insert(QStringLiteral("rid"), rid);
    args.insert(QStringLiteral("key"), kKey);
    return args;
}

QJsonObject setArgs(double rid, const QList<FavoriteFolder> &favorites)
{
    QJsonArray array;
    for (const FavoriteFolder &favorite : favorites) {
        QJsonObject entry;
        entry.insert(QStringLiteral("accountId"), favorite.accountId);
        entry.insert(QStringLiteral("folderPath"), favorite.folderPath);
        array.append(entry);
    }
    QJsonObject args = keyArgs(rid);
    args.insert(QStringLiteral("value"), array);
    return args;
}

QJsonObject ridArgs(double rid)
{
    QJsonObject args;
    args.insert(QStringLiteral("rid"), rid);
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
    co_return (co_await m_bridge.invoke(QStringLiteral("plugin:store|load"), loadArgs())).toDouble();
}

// Both keep a reference to the bridge in their own frame: the Favorites object
// (a member of the view's controller) may be gone when the store answers.

QCoro::Task<QList<FavoriteFolder>> Favorites::load()
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await handle();
    co_return parse((co_await bridge.invoke(QStringLiteral("plugin:store|get"), keyArgs(rid))).toArray());
}

QCoro::Task<void> Favorites::save(QList<FavoriteFolder> favorites)
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await handle();
    co_await bridge.invoke(QStringLiteral("plugin:store|set"), setArgs(rid, favorites));
    co_await bridge.invoke(QStringLiteral("plugin:store|save"), ridArgs(rid));
}

} // namespace MailView

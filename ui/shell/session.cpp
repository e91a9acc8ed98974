#include "shell/session.h"

#include "host/commandbridge.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Shell {

namespace {

// Argument objects are built outside the coroutines: g++ 12 cannot keep a
// braced initializer list alive across a co_await.
QJsonObject keyArgs(double rid, const QString &key)
{
    return QJsonObject{{QStringLiteral("rid"), rid}, {QStringLiteral("key"), key}};
}

QJsonObject setArgs(double rid, const SessionUser &user)
{
    QJsonObject args = keyArgs(rid, QStringLiteral("user"));
    args.insert(QStringLiteral("value"), QJsonObject{{QStringLiteral("id"), user.id},
                                                     {QStringLiteral("name"), user.name},
                                                     {QStringLiteral("email"), user.email}});
    return args;
}

QJsonObject ridArgs(double rid)
{
    return QJsonObject{{QStringLiteral("rid"), rid}};
}

QJsonObject loadArgs()
{
    return QJsonObject{{QStringLiteral("path"), QString::fromLatin1(SessionStore::kFileName)}};
}

} // namespace

SessionStore::SessionStore(Host::CommandBridge &bridge) : m_bridge(bridge) {}

QCoro::Task<double> SessionStore::handle()
{
    if (!m_rid)
        m_rid = (co_await m_bridge.invoke(QStringLiteral("plugin:store|load"), loadArgs())).toDouble();
    co_return *m_rid;
}

QCoro::Task<void> SessionStore::save(SessionUser user)
{
    const double rid = co_await handle();
    co_await m_bridge.invoke(QStringLiteral("plugin:store|set"), setArgs(rid, user));
    co_await m_bridge.invoke(QStringLiteral("plugin:store|save"), ridArgs(rid));
}

QCoro::Task<std::optional<SessionUser>> SessionStore::load()
{
    const double rid = co_await handle();
    const QJsonArray pair =
        (co_await m_bridge.invoke(QStringLiteral("plugin:store|get"), keyArgs(rid, QStringLiteral("user"))))
            .toArray();
    const QJsonObject record = pair.at(0).toObject();
    SessionUser user{record.value(QStringLiteral("id")).toString(),
                     record.value(QStringLiteral("name")).toString(),
                     record.value(QStringLiteral("email")).toString()};
    if (!pair.at(1).toBool() || user.id.isEmpty() || user.email.isEmpty())
        co_return std::nullopt;
    co_return user;
}

QCoro::Task<void> SessionStore::clear()
{
    const double rid = co_await handle();
    co_await m_bridge.invoke(QStringLiteral("plugin:store|delete"), keyArgs(rid, QStringLiteral("user")));
    co_await m_bridge.invoke(QStringLiteral("plugin:store|save"), ridArgs(rid));
}

} // namespace Shell

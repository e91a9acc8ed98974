#include "calendar/calendarsettings.h"

#include "host/commandbridge.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Calendars {

namespace {

// Argument objects are built outside the coroutines: g++ 12 cannot keep a
// braced initializer list alive across a co_await.
QJsonObject loadArgs()
{
    return QJsonObject{{QStringLiteral("path"), QString::fromLatin1(CalendarSettings::kFileName)}};
}

QJsonObject keyArgs(double rid, const QString &key)
{
    return QJsonObject{{QStringLiteral("rid"), rid}, {QStringLiteral("key"), key}};
}

QJsonObject setArgs(double rid, const QString &key, bool value)
{
    QJsonObject args = keyArgs(rid, key);
    args.insert(QStringLiteral("value"), value);
    return args;
}

QJsonObject ridArgs(double rid)
{
    return QJsonObject{{QStringLiteral("rid"), rid}};
}

} // namespace

QString CalendarSettings::key() const
{
    return QStringLiteral("showRepetitions:") + m_userId;
}

QCoro::Task<double> CalendarSettings::handle()
{
    co_return (co_await m_bridge.invoke(QStringLiteral("plugin:store|load"), loadArgs())).toDouble();
}

QCoro::Task<bool> CalendarSettings::showRepetitions()
{
    const double rid = co_await handle();
    const QJsonArray pair =
        (co_await m_bridge.invoke(QStringLiteral("plugin:store|get"), keyArgs(rid, key()))).toArray();
    co_return pair.at(1).toBool() && pair.at(0).toBool();
}

QCoro::Task<void> CalendarSettings::setShowRepetitions(bool on)
{
    const double rid = co_await handle();
    co_await m_bridge.invoke(QStringLiteral("plugin:store|set"), setArgs(rid, key(), on));
    co_await m_bridge.invoke(QStringLiteral("plugin:store|save"), ridArgs(rid));
}

} // namespace Calendars

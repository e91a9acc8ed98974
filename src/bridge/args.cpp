#include "bridge/args.h"

#include <QJsonDocument>
#include <cmath>

namespace Bridge {

QString describeJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("boolean `%1`")
            .arg(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QJsonValue::Double:
        return QStringLiteral("floating point `%1`").arg(value.toDouble());
    case QJsonValue::String:
        return QStringLiteral("string \"%1\"").arg(value.toString());
    case QJsonValue::Array:
        return QStringLiteral("sequence");
    case QJsonValue::Object:
        return QStringLiteral("map");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("unit value");
}

BridgeError Args::error(const QString &key, const QString &reason) const
{
    return BridgeError(QStringLiteral("invalid args `%1` for command `%2`: %3").arg(key, m_command, reason));
}

BridgeError Args::missing(const QString &key) const
{
    return error(key, QStringLiteral("command %1 missing required key %2").arg(m_command, key));
}

BridgeError Args::wrongType(const QString &key, const QJsonValue &value, const QString &expected) const
{
    return error(key,
                 QStringLiteral("invalid type: %1, expected %2").arg(describeJsonValue(value), expected));
}

QJsonValue Args::required(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isUndefined())
        throw missing(key);
    return *it;
}

QString Args::string(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isString())
        throw wrongType(key, v, QStringLiteral("a string"));
    return v.toString();
}

std::optional<QString> Args::optionalString(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throw wrongType(key, v, QStringLiteral("a string"));
    return v.toString();
}

static bool isWholeNumberIn(const QJsonValue &v, double min, double max)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && d == std::floor(d) && d >= min && d <= max;
}

quint32 Args::u32(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!isWholeNumberIn(v, 0, 4294967295.0))
        throw wrongType(key, v, QStringLiteral("u32"));
    return static_cast<quint32>(v.toDouble());
}

quint16 Args::u16(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!isWholeNumberIn(v, 0, 65535.0))
        throw wrongType(key, v, QStringLiteral("u16"));
    return static_cast<quint16>(v.toDouble());
}

qint64 Args::i64(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!isWholeNumberIn(v, -9007199254740991.0, 9007199254740991.0))
        throw wrongType(key, v, QStringLiteral("i64"));
    return static_cast<qint64>(v.toDouble());
}

bool Args::boolean(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isBool())
        throw wrongType(key, v, QStringLiteral("a boolean"));
    return v.toBool();
}

QJsonArray Args::array(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isArray())
        throw wrongType(key, v, QStringLiteral("a sequence"));
    return v.toArray();
}

QJsonObject Args::object(const QString &key) const
{
    const QJsonValue v = required(key);
    if (!v.isObject())
        throw wrongType(key, v, QStringLiteral("a map"));
    return v.toObject();
}

QJsonValue Args::value(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isUndefined())
        throw missing(key);
    return *it;
}

std::optional<QJsonValue> Args::optionalValue(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return v;
}

QStringList Args::stringList(const QString &key) const
{
    QStringList out;
    for (const QJsonValue &item : array(key)) {
        if (!item.isString())
            throw wrongType(key, item, QStringLiteral("a string"));
        out.append(item.toString());
    }
    return out;
}

} // namespace Bridge

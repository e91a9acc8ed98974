#include "db/row.h"

#include <cmath>

namespace Db {

RowShape::RowShape(const QJsonArray &rows)
{
    if (!rows.isEmpty())
        m_keys = rows.first().toObject().keys();
}

int RowShape::indexOf(QLatin1String key) const
{
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i) == key)
            return int(i);
    }
    return -1;
}

QJsonValue Row::value(QLatin1String key) const
{
    // A row of another shape (there is none from one select) falls back to the search.
    if (m_shape && m_object.size() == m_shape->size()) {
        const int index = m_shape->indexOf(key);
        return index < 0 ? QJsonValue(QJsonValue::Undefined) : (m_object.constBegin() + index).value();
    }
    return m_object.value(key);
}

QString Row::text(QLatin1String key) const
{
    return value(key).toString();
}

qint64 Row::integer(QLatin1String key) const
{
    return qint64(std::llround(value(key).toDouble()));
}

double Row::number(QLatin1String key) const
{
    return value(key).toDouble();
}

bool Row::flag(QLatin1String key) const
{
    const QJsonValue v = value(key);
    return v.isBool() ? v.toBool() : v.toDouble() != 0;
}

bool Row::isNull(QLatin1String key) const
{
    const QJsonValue v = value(key);
    return v.isNull() || v.isUndefined();
}

} // namespace Db

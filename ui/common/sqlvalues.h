#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

namespace Common {

// Positional values for a statement, built outside any coroutine: g++ 12
// cannot keep a braced initializer list alive across a co_await, so stores
// write `const QJsonArray values = sqlValues(a, b);` and then await.
template<typename... Values>
QJsonArray sqlValues(const Values &...values)
{
    QJsonArray array;
    (array.append(QJsonValue(values)), ...);
    return array;
}

// Text that is stored as NULL when empty ("description or null").
inline QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace Common

#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Common {

// Positional values for a statement, built outside any coroutine: g++ 12
// cannot keep a braced initializer list alive across a co_await, so stores
// write `const Db::Params values = sqlValues(a, b);` and then await.
template <typename... Values> QVariantList sqlValues(const Values &...values)
{
    QVariantList list;
    list.reserve(sizeof...(values));
    (list.append(QVariant::fromValue(values)), ...);
    return list;
}

// Text that is stored as NULL when empty ("description or null").
inline QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace Common

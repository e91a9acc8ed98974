#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QStringList>

namespace Db {

// The column names of one select's rows, in the order the rows keep them.
// Every row of a result has the same keys, so a column is found once per
// result instead of once per row: key searches in Qt's JSON objects cost
// more than the rest of turning a large result into records.
class RowShape final
{
public:
    explicit RowShape(const QJsonArray &rows);

    int indexOf(QLatin1String key) const; // -1 when the result has no such column
    qsizetype size() const { return m_keys.size(); }

private:
    QStringList m_keys;
};

// One row of a select, read by column name, with the value conventions of
// the database: NULL reads as empty text, 0 or false; booleans are 0/1.
class Row final
{
public:
    explicit Row(const QJsonObject &object, const RowShape *shape = nullptr) : m_object(object), m_shape(shape) {}

    QJsonValue value(QLatin1String key) const;
    QString text(QLatin1String key) const;
    qint64 integer(QLatin1String key) const;
    double number(QLatin1String key) const;
    bool flag(QLatin1String key) const;
    bool isNull(QLatin1String key) const;

private:
    const QJsonObject &m_object;
    const RowShape *m_shape;
};

// Turns every row of a result into a record with T::fromRow(const Row &).
template<typename T>
QList<T> mapRows(const QJsonArray &rows)
{
    const RowShape shape(rows);
    QList<T> records;
    records.reserve(rows.size());
    for (const QJsonValue &value : rows) {
        const QJsonObject object = value.toObject();
        records.append(T::fromRow(Row(object, &shape)));
    }
    return records;
}

} // namespace Db

#pragma once

#include "db/params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Db {

// A field of a typed patch: unset (left alone) or a new value.
template <typename T> using Set = std::optional<T>;
// A nullable column's field: unset, a value, or NULL (`Nullable<QString>{std::nullopt}`).
template <typename T> using SetNullable = std::optional<std::optional<T>>;

struct UpdateStatement
{
    QString sql;
    Params values;
};

// Builds "UPDATE t SET a = $1, b = $2[, updated_at = $3] WHERE id = $N" from a
// record's typed patch. A patch lists its fields with their columns in its
// `apply(UpdateBuilder &)`, so column names come only from that fixed code,
// never from input, and a misspelt field does not compile. Fields given
// become assignments in the patch's order; updated_at follows where the table
// has it; the id is the last placeholder; nothing runs when no field is set.
class UpdateBuilder final
{
public:
    UpdateBuilder(const char *table, bool hasUpdatedAt) : m_table(table), m_hasUpdatedAt(hasUpdatedAt) {}

    template <typename T> void set(const char *column, const std::optional<T> &field)
    {
        if (field)
            assign(column, toVariant(*field));
    }

    std::optional<UpdateStatement> build(const QString &id, const QString &now) const;

private:
    template <typename T> static QVariant toVariant(const T &value) { return QVariant::fromValue(value); }
    template <typename T> static QVariant toVariant(const std::optional<T> &value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    void assign(const char *column, QVariant value);

    const char *m_table;
    bool m_hasUpdatedAt;
    QStringList m_assignments;
    Params m_values;
};

// The update statement of a patch, or nothing when the patch sets no field.
template <typename Patch>
std::optional<UpdateStatement> buildUpdate(const Patch &patch, const QString &id, const QString &now)
{
    UpdateBuilder builder(Patch::kTable, Patch::kHasUpdatedAt);
    patch.apply(builder);
    return builder.build(id, now);
}

} // namespace Db

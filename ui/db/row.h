#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <concepts>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace Db {

// The columns a record reads, in the order its fromRow reads them. A record
// that declares them (`static constexpr std::array kColumns{"id", ...}`) reads
// by its own positions whatever order or extra columns the statement has
// (SELECT * keeps working when a migration appends a column); one without
// reads the statement's columns by position.
template <typename T>
concept NamedColumns = requires
{
    T::kColumns;
};

// One row of a result, read on the database worker with the value's own
// SQLite type. NULL reads as empty text, 0 or false, an invalid date, or
// std::nullopt from the opt* forms; a column the statement lacks reads as NULL.
class Row final
{
public:
    Row(sqlite3_stmt *statement, const int *columnMap) : m_statement(statement), m_map(columnMap) {}

    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    bool flag(int column) const;
    QByteArray blob(int column) const;
    std::optional<QString> optText(int column) const;
    std::optional<qint64> optInteger(int column) const;

    // YYYY-MM-DD (or the date part of a timestamp); invalid when NULL or not a date.
    QDate date(int column) const;
    // A stored instant: ISO 8601 with "Z" or an offset, or the database
    // default form YYYY-MM-DD HH:MM:SS, which is UTC. Invalid when NULL.
    QDateTime instant(int column) const;
    // A local date and time without a zone (YYYY-MM-DDTHH:MM[:SS]).
    QDateTime localDateTime(int column) const;

    // The statement's own columns, for records that keep every column.
    int columnCount() const;
    QString columnName(int column) const;
    QVariant variant(int column) const; // by the statement's position

private:
    int source(int column) const { return m_map ? m_map[column] : column; }
    QString sharedText(int column, const char *utf8, int size) const;

    sqlite3_stmt *m_statement;
    const int *m_map;
    // The last text read from each of the statement's columns. A value that
    // repeats in the next row (a project id, a status, a timestamp written
    // in bulk) is handed out again as a shared copy instead of a new string.
    mutable std::vector<QString> m_lastText;
};

// Every column of a row by name, for ad-hoc reads (tests, tools): records
// that a module works with are typed structs instead.
struct Record
{
    QVariantMap fields;
    QVariant operator[](const QString &name) const { return fields.value(name); }
    static Record fromRow(const Row &row);
};

// Maps a record's declared columns to the statement's, once per result.
std::vector<int> columnMap(sqlite3_stmt *statement, const char *const *names, int count);

template <typename T> std::vector<int> columnMapFor(sqlite3_stmt *statement)
{
    if constexpr (NamedColumns<T>)
        return columnMap(statement, T::kColumns.data(), int(T::kColumns.size()));
    else
        return {};
}

// Text forms of the stored values, for statements and for parsing stored text.
QDate parseDate(QStringView text);
QDateTime parseInstant(QStringView text);
QDateTime parseLocalDateTime(QStringView text);

} // namespace Db
